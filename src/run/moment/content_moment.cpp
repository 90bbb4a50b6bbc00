/*
 * Reads one file's content through the photo or the video reader, as kind says, and settles which
 * failure the caller sees. The result starts as Malformed with nothing else set, and that is what
 * a file that cannot be opened returns; the reason for it is left in read by OpenContent.
 */
#include "run/moment/content_moment.h"

#include "bytes/byte_source.h"
#include "exif/photo_date.h"
#include "media/media_moment.h"

namespace tolvane {

ContentMoment ReadContentMoment(const std::string& path, ContentKind kind, bool withXmp,
                                ContentRead* read) {
    ContentMoment found{OrError<Moment>::Failed(Error::Of(Error::Kind::Malformed)), {}};
    const FileForReading file = OpenContent(path, read);
    if (!file.fd.IsOpen()) return found;
    FileSource source(file.fd.Get(), file.identity.size);
    switch (kind) {
    case ContentKind::Jpeg:
    case ContentKind::JpegLike:
    case ContentKind::Photo: {
        const PhotoContent content = kind == ContentKind::Jpeg       ? PhotoContent::Jpeg
                                     : kind == ContentKind::JpegLike ? PhotoContent::JpegFirst
                                                                     : PhotoContent::Any;
        PhotoRead photo = ReadPhoto(source, content, withXmp);
        found.moment = std::move(photo.moment);
        found.xmp = std::move(photo.xmp);
        found.make = std::move(photo.make);
        found.camera = std::move(photo.camera);
        break;
    }
    case ContentKind::Media: found.moment = ReadMediaMoment(source, &found.utcOnly); break;
    }
    // The Interrupted error stays in the result and only the value is dropped, so a broken-off
    // read is not mistaken for a file without a moment.
    if (found.moment.error.kind == Error::Kind::Interrupted) {
        if (read != nullptr) read->interrupted = true;
        found.moment.value.reset();
    } else if (kind == ContentKind::Media && found.moment &&
               !IsUsableWall(found.moment.value->wall)) {
        // Replaces the whole result, so a video moment outside the usable range looks like one
        // that was never found.
        found.moment = OrError<Moment>::Failed(Error::Of(Error::Kind::Malformed));
    }
    return found;
}

}  // namespace tolvane
