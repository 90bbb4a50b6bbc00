/*
 * Checks which moment XmpShotMoment takes from an XMP packet, with the outcome turned by Text into
 * a string that a table can hold. One test has exiftool write packets in three forms; the others
 * build theirs by hand, Original wrapping a date in a description and Packet wrapping a
 * description in a whole document. XML without a usable date gives "none", while broken XML or a
 * document type gives "malformed". A packet cut short counts as incomplete, not broken, so a date
 * read whole before the cut stands.
 */
#include "exif/xmp_date.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/process.h"
#include "support/photo_writer.h"
#include "support/temp_tree.h"
#include "support/tool_path.h"

namespace tolvane {
namespace {

using test::ToolPath;

// "YYYY-MM-DD hh:mm:ss", then ".digits" for sub-seconds and " +mmm" for an
// offset in minutes when the moment has them; "none" when the packet holds
// no date, "malformed" when it is refused.
std::string Text(const OrError<Moment>& read) {
    // The order matters: a refusal is picked out before other errors, and an empty result is ruled
    // out before value is dereferenced.
    if (read.error == Error::Of(Error::Kind::Malformed)) return "malformed";
    if (read.error) return "error";
    if (!read) return "none";
    const Moment& m = *read.value;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.wall.year, m.wall.month,
                  m.wall.day, m.wall.hour, m.wall.minute, m.wall.second);
    std::string result = text;
    // Sub-seconds are kept as digits, not as a number, so leading zeros survive: ".007" stays
    // ".007".
    if (!m.SubSeconds().empty()) result += "." + std::string(m.SubSeconds());
    // This asks whether an offset is present, not whether it is zero. A time ending in "Z"
    // therefore prints " 0", while a time without a zone prints nothing more.
    if (m.utcOffsetMinutes) result += " " + std::to_string(*m.utcOffsetMinutes);
    return result;
}

std::string Read(const std::string& packet) { return Text(XmpShotMoment(packet)); }

// Reads in binary mode so that the bytes reach the reader unchanged. A file that cannot be opened
// gives an empty string, which Read would report as "none".
std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tags as exiftool takes them, and the moment the packet it writes must give.
struct WrittenCase {
    // Each tag is one whole exiftool argument. The first one also labels the case in failure
    // messages.
    std::vector<std::string> tags;
    const char* expected;
};

// Offsets are expected in minutes with their sign: -05:30 is -(5 * 60 + 30) = -330. A time without
// seconds gets second 0, and a date without a time gets midnight.
const WrittenCase kWritten[] = {
    {{"-XMP-exif:DateTimeOriginal=2023:08:15 14:30:05"}, "2023-08-15 14:30:05"},
    {{"-XMP-exif:DateTimeOriginal=2023:08:15 14:30:05+02:00"}, "2023-08-15 14:30:05 120"},
    {{"-XMP-exif:DateTimeOriginal=2023:08:15 14:30:05.25-05:30"}, "2023-08-15 14:30:05.25 -330"},
    {{"-XMP-exif:DateTimeOriginal=2023:08:15 14:30:05Z"}, "2023-08-15 14:30:05 0"},
    {{"-XMP-exif:DateTimeOriginal=2023:08:15 14:30"}, "2023-08-15 14:30:00"},
    {{"-XMP-exif:DateTimeOriginal=2023:08:15 14:30+08:00"}, "2023-08-15 14:30:00 480"},
    {{"-XMP-photoshop:DateCreated=2021:03:04 05:06:07"}, "2021-03-04 05:06:07"},
    {{"-XMP-photoshop:DateCreated=2021:03:04 05:06:07+01:00"}, "2021-03-04 05:06:07 60"},
    {{"-XMP-photoshop:DateCreated=2020:01:02"}, "2020-01-02 00:00:00"},
    // Both: the original date wins, whichever is written first.
    {{"-XMP-photoshop:DateCreated=2020:01:02 03:04:05",
      "-XMP-exif:DateTimeOriginal=2023:08:15 14:30:05"},
     "2023-08-15 14:30:05"},
    // An editor's dates never count.
    {{"-XMP-xmp:ModifyDate=2024:01:01 10:00:00"}, "none"},
    {{"-XMP-xmp:CreateDate=2024:01:01 10:00:00"}, "none"},
    {{"-XMP-xmp:MetadataDate=2024:01:01 10:00:00"}, "none"},
    {{"-XMP-xmp:CreateDate=2024:01:01 10:00:00", "-XMP-photoshop:DateCreated=2019:05:06"},
     "2019-05-06 00:00:00"},
    // A year, or a year and month, is no date.
    {{"-XMP-exif:DateTimeOriginal=2023"}, "none"},
    {{"-XMP-exif:DateTimeOriginal=2023:08"}, "none"},
    {{"-XMP-exif:DateTimeOriginal=2023:08", "-XMP-photoshop:DateCreated=2023:08:15"},
     "2023-08-15 00:00:00"},
};

// exiftool writes each case as a sidecar (its usual elements, and the
// shorthand of attributes on rdf:Description) and into a JPEG file, whose
// packet it then extracts as it stands; all in one run of exiftool.
TEST(XmpDateTest, PacketsExiftoolWritesGiveTheirOriginalDate) {
    const std::string exiftool = ToolPath("exiftool");
    if (exiftool.empty()) GTEST_SKIP() << "exiftool is not installed";
    test::TempTree tree;
    std::string arguments;
    // Queues one exiftool command in its argument file format: one argument a line, with -execute
    // ending the command. The spaces inside a date need no quoting, but a line break inside a word
    // would split it in two.
    const auto command = [&](const std::vector<std::string>& words) {
        for (const std::string& word : words) arguments += word + "\n";
        arguments += "-execute\n";
    };
    const std::size_t count = std::size(kWritten);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string base = tree.Path(std::to_string(i));
        const std::vector<std::string>& tags = kWritten[i].tags;
        // With -o and no source file, exiftool builds the sidecar from the tags alone.
        std::vector<std::string> sidecar = {"-q", "-o", base + ".xmp"};
        sidecar.insert(sidecar.end(), tags.begin(), tags.end());
        command(sidecar);
        std::vector<std::string> shorthand = {"-q", "-api", "Compact=Shorthand", "-o",
                                              base + "_short.xmp"};
        shorthand.insert(shorthand.end(), tags.begin(), tags.end());
        command(shorthand);
        // The JPEG is created at once, while the exiftool commands are just queued, so it exists
        // by the time they run. Its own date of 2001 is one that no case expects, so it could not
        // pass for the packet's.
        const photo_fixture::Bytes jpeg = photo_fixture::DatedJpeg("2001:01:01 01:01:01");
        tree.File(std::to_string(i) + ".jpg", std::string(jpeg.begin(), jpeg.end()));
        std::vector<std::string> embed = {"-q", "-overwrite_original"};
        embed.insert(embed.end(), tags.begin(), tags.end());
        embed.push_back(base + ".jpg");
        command(embed);
        // This has to follow the embedding command, since exiftool runs the queue in order. The -w
        // pattern puts the raw packet beside the JPEG under the same base name, where the second
        // loop looks for it.
        command({"-q", "-xmp", "-b", "-w", "%d%f.packet", base + ".jpg"});
    }
    tree.File("arguments", arguments);
    const auto run = test::RunProcess(exiftool, {"-@", tree.Path("arguments")});
    // Stops the test if exiftool reports a failure, since the checks below depend on the files it
    // writes.
    ASSERT_EQ(run.status, 0) << run.err;

    for (std::size_t i = 0; i < count; ++i) {
        const std::string base = tree.Path(std::to_string(i));
        const std::string& tags = kWritten[i].tags.front();
        const std::string sidecar = FileContent(base + ".xmp");
        // Proves that the sidecar was written and holds RDF. An empty or missing file would read
        // as "none" and satisfy the cases that expect just that.
        ASSERT_NE(sidecar.find("<rdf:RDF"), std::string::npos) << tags;
        EXPECT_EQ(Read(sidecar), kWritten[i].expected) << tags << "\n" << sidecar;
        const std::string shorthand = FileContent(base + "_short.xmp");
        EXPECT_EQ(Read(shorthand), kWritten[i].expected) << tags << "\n" << shorthand;
        const std::string packet = FileContent(base + ".packet");
        // The packet's closing instruction shows that it was extracted to its end, so a "none"
        // cannot come from a missing or shortened file.
        ASSERT_NE(packet.find("<?xpacket end="), std::string::npos) << tags;
        EXPECT_EQ(Read(packet), kWritten[i].expected) << tags << "\n" << packet;
    }
}

// The head goes before everything else, which is where a document type has to stand. The wrapper
// binds just the x and rdf prefixes, so a description must bind any others it uses.
std::string Packet(const std::string& description, const std::string& head = {}) {
    return head + R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
)" + description +
           R"(
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";
}

// The value is inserted without escaping, so that tests can pass entity references as well as
// plain text.
std::string Original(const std::string& value) {
    return R"(<rdf:Description rdf:about="" xmlns:exif="http://ns.adobe.com/exif/1.0/">
  <exif:DateTimeOriginal>)" +
           value + "</exif:DateTimeOriginal>\n </rdf:Description>";
}

TEST(XmpDateTest, DatesAreReadAsXmpWritesThemAndNothingElse) {
    struct Case {
        const char* value;
        const char* expected;
    };
    // White space around a date is dropped, and of twelve sub-second digits the first nine are
    // kept. Beyond that the form is strict: an offset needs its colon and minutes, and a "T" must
    // stand between date and time. One bad part spoils the whole value, so "2023-08-15T14:60" does
    // not fall back to the bare date. Days are checked against the calendar, hence 2024-02-29
    // passes and 2023-02-29 does not. The first second of 1970 is already too early.
    const Case cases[] = {
        {"2023-08-15T14:30:05", "2023-08-15 14:30:05"},
        {"\n   2023-08-15T14:30:05  \n", "2023-08-15 14:30:05"},
        {"2023-08-15T14:30:05.123456789123", "2023-08-15 14:30:05.123456789"},
        {"2023-08-15T14:30:05.007+14:00", "2023-08-15 14:30:05.007 840"},
        {"2023-08-15T14:30:05-00:00", "2023-08-15 14:30:05 0"},
        {"2024-02-29", "2024-02-29 00:00:00"},
        {"2023-02-29", "none"},
        {"2023-04-31T10:00:00", "none"},
        {"2023-13-01", "none"},
        {"2023-08-15T24:00:00", "none"},
        {"2023-08-15T14:60", "none"},
        {"2023-08-15T14:30:60", "none"},
        {"1969-12-31T23:59:59", "none"},
        {"1970-01-01T00:00:00", "none"},
        {"2023-08-15T14", "none"},
        {"2023-08-15T14:30:05.", "none"},
        {"2023-08-15T14:30.5", "none"},
        {"2023-08-15T14:30:05+02", "none"},
        {"2023-08-15T14:30:05+0200", "none"},
        {"2023-08-15T14:30:05+24:00", "none"},
        {"2023-08-15T14:30:05 garbage", "none"},
        {"2023-08-15 14:30:05", "none"},
        {"2023:08:15 14:30:05", "none"},
        {"23-08-15", "none"},
        {"+2023-08-15", "none"},
        {"", "none"},
    };
    // An unusable date gives "none", not "malformed", because the XML around it is well formed.
    for (const Case& c : cases) EXPECT_EQ(Read(Packet(Original(c.value))), c.expected) << c.value;
}

TEST(XmpDateTest, PropertiesAreKnownByTheirNamespaceAndPlace) {
    struct Case {
        const char* what;
        std::string description;
        const char* expected;
    };
    // A property is matched by namespace URI and exact local name, whatever its prefix, and may be
    // an attribute or an element. It must belong to a description directly under rdf:RDF, which
    // rules out the history entry. Its value must be plain text: a child element spoils it, even
    // where the pieces would join into a good date, but a comment or a character reference such as
    // &#x3A; for the colon does not. An original date of 30 February is passed over, and the
    // created date is used.
    const Case cases[] = {
        {"another prefix",
         R"(<rdf:Description xmlns:e="http://ns.adobe.com/exif/1.0/" e:DateTimeOriginal="2023-08-15T14:30:05"/>)",
         "2023-08-15 14:30:05"},
        {"the default namespace",
         R"(<rdf:Description><DateCreated xmlns="http://ns.adobe.com/photoshop/1.0/">2021-03-04</DateCreated></rdf:Description>)",
         "2021-03-04 00:00:00"},
        {"the exif prefix bound elsewhere",
         R"(<rdf:Description xmlns:exif="http://ns.example.com/exif/1.0/" exif:DateTimeOriginal="2023-08-15T14:30:05"/>)",
         "none"},
        {"the EXIF namespace of the other standard",
         R"(<rdf:Description xmlns:exifEX="http://cipa.jp/exif/1.0/" exifEX:DateTimeOriginal="2023-08-15T14:30:05"/>)",
         "none"},
        {"a local name in another case",
         R"(<rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/" exif:datetimeoriginal="2023-08-15T14:30:05"/>)",
         "none"},
        {"an unusable original date leaves the created date",
         R"(<rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/" xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/" exif:DateTimeOriginal="2023-02-30T10:00:00" photoshop:DateCreated="2022-05-06T07:08:09"/>)",
         "2022-05-06 07:08:09"},
        {"the original date after the created one",
         R"(<rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/" xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/"><photoshop:DateCreated>2022-05-06</photoshop:DateCreated><exif:DateTimeOriginal>2023-08-15T14:30:05</exif:DateTimeOriginal></rdf:Description>)",
         "2023-08-15 14:30:05"},
        {"the first of two original dates",
         R"(<rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/" exif:DateTimeOriginal="2023-08-15T14:30:05"/>
            <rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/"><exif:DateTimeOriginal>2011-01-01T00:00:00</exif:DateTimeOriginal></rdf:Description>)",
         "2023-08-15 14:30:05"},
        {"a date inside a history entry",
         R"(<rdf:Description xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/" xmlns:exif="http://ns.adobe.com/exif/1.0/">
              <xmpMM:History><rdf:Seq><rdf:li><rdf:Description exif:DateTimeOriginal="2023-08-15T14:30:05"/></rdf:li></rdf:Seq></xmpMM:History>
            </rdf:Description>)",
         "none"},
        {"a structure instead of a value",
         R"(<rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/"><exif:DateTimeOriginal><rdf:Alt><rdf:li>2023-08-15T14:30:05</rdf:li></rdf:Alt></exif:DateTimeOriginal></rdf:Description>)",
         "none"},
        {"text around a child element",
         R"(<rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/"><exif:DateTimeOriginal>2023-08-15<b/>T14:30:05</exif:DateTimeOriginal></rdf:Description>)",
         "none"},
        {"text broken by a comment and an entity",
         R"(<rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/"><exif:DateTimeOriginal>2023-08-15<!-- x -->T14:30&#x3A;05</exif:DateTimeOriginal></rdf:Description>)",
         "2023-08-15 14:30:05"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(Packet(c.description)), c.expected) << c.what;

    // A description outside rdf:RDF is no XMP property.
    EXPECT_EQ(
        Read(
            R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/" exif:DateTimeOriginal="2023-08-15T14:30:05"/></x:xmpmeta>)"),
        "none");
    // rdf:RDF need not sit in x:xmpmeta.
    EXPECT_EQ(
        Read(
            R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description xmlns:exif="http://ns.adobe.com/exif/1.0/" exif:DateTimeOriginal="2023-08-15T14:30:05"/></rdf:RDF>)"),
        "2023-08-15 14:30:05");
}

TEST(XmpDateTest, DocumentTypesAreRefusedAndTheirEntitiesNeverExpanded) {
    // A billion entities of ten levels; expanded, it would take gigabytes.
    std::string bomb = "<!DOCTYPE x:xmpmeta [\n<!ENTITY e0 \"2023-08-15\">\n";
    // Each level names the one below ten times: e1 stands for 10 copies of the ten-character date,
    // e2 for 100, and e9 for 1,000,000,000.
    for (int i = 1; i <= 9; ++i) {
        bomb += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) bomb += "&e" + std::to_string(i - 1) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n";
    EXPECT_EQ(Read(Packet(Original("&e9;"), bomb)), "malformed");
    // Expanded, e0 would be nothing but a good date, so this refusal is due to the document type
    // and not to the size of the result.
    EXPECT_EQ(Read(Packet(Original("&e0;"), bomb)), "malformed");
    // The entity points to a local file, whose content must not find its way into the value.
    const std::string external =
        "<!DOCTYPE x:xmpmeta [<!ENTITY date SYSTEM \"file:///etc/hostname\">]>\n";
    EXPECT_EQ(Read(Packet(Original("&date;"), external)), "malformed");
    // Even a document type that declares nothing is refused, although the date is good and uses no
    // entity.
    EXPECT_EQ(Read(Packet(Original("2023-08-15"), "<!DOCTYPE x:xmpmeta>\n")), "malformed");
    // A document type cut off by the end of the bytes is refused as well.
    EXPECT_EQ(Read("<!DOCTYPE x:xmpmeta [<!ENTITY e0 \"2023"), "malformed");
    // Being cut off does not by itself make a packet malformed, as the next test shows; the
    // document type begun before the cut does.
    EXPECT_EQ(Read("<!DOCTYPE x:xmpmeta ["), "malformed");
}

TEST(XmpDateTest, BrokenPacketsAreRefusedAndCutOnesKeepWhatWasReadWhole) {
    const std::string whole = Packet(Original("2023-08-15T14:30:05"));
    EXPECT_EQ(Read(whole), "2023-08-15 14:30:05");
    // Cut off by the caller's budget: a date read whole before the cut stays.
    const std::size_t afterDate = whole.find("</exif:DateTimeOriginal>") + 24;
    // The 24 added above is the length of the closing tag, so this cut falls right behind it.
    EXPECT_EQ(Read(whole.substr(0, afterDate)), "2023-08-15 14:30:05");
    // Here the date's text is complete, but its closing tag lacks the last three characters. A
    // value counts once its element is closed.
    EXPECT_EQ(Read(whole.substr(0, afterDate - 3)), "none");
    // This leaves "2023-08-15T" in an open element; it must not be taken for a date without a
    // time.
    EXPECT_EQ(Read(whole.substr(0, whole.find("14:30:05"))), "none");
    // Broken before the end: refused, whatever it held.
    std::string mismatched = whole;
    // The wrong closing tag comes after a date already read whole. Unlike a cut, it is an error in
    // the XML, and the date is given up with the rest.
    mismatched.replace(mismatched.find("</rdf:RDF>"), 10, "</rdf:Bag>");
    EXPECT_EQ(Read(mismatched), "malformed");
    // XML allows a single root element, so a second one after the packet is an error too.
    EXPECT_EQ(Read(whole + "<trailing/>"), "malformed");
    EXPECT_EQ(Read(Packet(Original("&undefined;"))), "malformed");
    // The length is passed because the bytes contain a NUL; without it the string would end after
    // the first four.
    EXPECT_EQ(Read(std::string("\xFF\xD8\xFF\xE1\x00\x10JFIF", 10)), "malformed");
    // No bytes at all is the extreme case of a cut packet, so it gives "none" and is not refused.
    EXPECT_EQ(Read(""), "none");
    // NUL bytes after the packet, as some writers leave them, are no fault.
    EXPECT_EQ(Read(whole + std::string(7, '\0')), "2023-08-15 14:30:05");
}

TEST(XmpDateTest, OnlyTheReadBudgetIsRead) {
    const std::string padding(kXmpReadBudget, ' ');
    // The padding sits inside rdf:RDF, behind the date, and pushes the closing tags past the
    // budget. The reader thus sees a cut packet whose date is already complete.
    const std::string early = Packet(Original("2023-08-15T14:30:05") + padding);
    ASSERT_GT(early.size(), kXmpReadBudget);
    EXPECT_EQ(Read(early), "2023-08-15 14:30:05");
    // With the padding in front, the date lies wholly beyond the budget. The result is "none",
    // since running into the budget is treated like any other cut.
    const std::string late = Packet(padding + Original("2023-08-15T14:30:05"));
    EXPECT_EQ(Read(late), "none");
    // Whitespace up to the budget still lets the date through.
    const std::string fits = Packet(Original("2023-08-15T14:30:05"));
    // The total is exactly kXmpReadBudget bytes. The packet itself must be no longer than that, or
    // the unsigned subtraction would wrap round to a huge count.
    EXPECT_EQ(Read(fits + std::string(kXmpReadBudget - fits.size(), '\n')), "2023-08-15 14:30:05");
}

}  // namespace
}  // namespace tolvane
