// Writes a small seed corpus of XMP packets for fuzz_xmp_date into the folder
// given as the only argument: each way a packet states a date, and a
// packet with a document type.

#include <string>
#include <utility>

#include "text_seeds.h"

namespace {

// The description goes in unescaped, so it must already be well-formed XML. Only the x and rdf
// prefixes are declared around it; others, such as exif, must be declared inside it.
std::string Packet(const std::string& description) {
    // The begin attribute holds the UTF-8 byte order mark. The apostrophe after \xBF also ends the
    // hex escape, which would take in a following hex digit.
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n" +
           description +
           "\n</rdf:RDF>\n</x:xmpmeta>\n"
           "<?xpacket end='w'?>";
}

}  // namespace

int main(int argc, char** argv) {
    // The dates vary in form: a fraction with an offset, minutes with Z, a bare date, a negative
    // offset. In created.xmp a later ModifyDate precedes DateCreated; doctype.xmp gives its date
    // only through the entity d.
    const std::pair<const char*, std::string> files[] = {
        {"element.xmp", Packet(" <rdf:Description rdf:about=''\n"
                               "  xmlns:exif='http://ns.adobe.com/exif/1.0/'>\n"
                               "  <exif:DateTimeOriginal>2023-08-15T14:30:05.25+02:00"
                               "</exif:DateTimeOriginal>\n </rdf:Description>")},
        {"attribute.xmp", Packet(" <rdf:Description rdf:about=''\n"
                                 "  xmlns:exif='http://ns.adobe.com/exif/1.0/'\n"
                                 "  xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'\n"
                                 "  exif:DateTimeOriginal='2023-08-15T14:30Z'\n"
                                 "  photoshop:DateCreated='2020-01-02'/>")},
        {"created.xmp", Packet(" <rdf:Description rdf:about=''\n"
                               "  xmlns:xmp='http://ns.adobe.com/xap/1.0/'\n"
                               "  xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>\n"
                               "  <xmp:ModifyDate>2024-01-01T00:00:00</xmp:ModifyDate>\n"
                               "  <photoshop:DateCreated>2021-03-04T05:06:07-05:30"
                               "</photoshop:DateCreated>\n </rdf:Description>")},
        {"doctype.xmp", "<!DOCTYPE x [<!ENTITY d '2023-08-15'>]>\n" +
                            Packet(" <rdf:Description xmlns:exif='http://ns.adobe.com/exif/1.0/'"
                                   " exif:DateTimeOriginal='&d;'/>")},
    };
    // The template deduces the array's length, so a new entry needs no count.
    return tolvane::fuzz::WriteTextSeeds(argc, argv, files);
}
