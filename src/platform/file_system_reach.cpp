/*
 * Tells from the type number in statfs what kind of file system a path lies on. Both public
 * functions get that number through MagicOf and compare it with fixed sets, the second one adding
 * two numbers to the first one's set. No state is kept, so each call asks the kernel anew. An
 * unreachable path gives 0, which matches no constant here, so both answer false.
 */
#include "platform/file_system_reach.h"

#include <fcntl.h>
#include <sys/statfs.h>

#include "platform/located_path.h"
#include "platform/unique_fd.h"

namespace tolvane {

namespace {

// The magic numbers statfs gives in f_type (see statfs(2)).
constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;
constexpr long k9pMagic = 0x01021997;
constexpr long kCephMagic = 0x00C36400;
constexpr long kAfsMagic = 0x5346414F;
constexpr long kCodaMagic = 0x73757245;
constexpr long kFuseMagic = 0x65735546;
constexpr long kMsdosMagic = 0x4D44;
constexpr long kExfatMagic = 0x2011BAB0;

// The magic number of the file system the path lies on; 0 when it cannot
// be reached.
long MagicOf(const std::string& path) {
    const LocatedPath located = Locate(path);
    if (located.error != 0) return 0;
    // O_PATH yields a descriptor good enough for fstatfs without needing read permission on the
    // file itself.
    const UniqueFd opened(openat(located.Folder(), located.name.c_str(), O_PATH | O_CLOEXEC));
    struct statfs fs;
    if (!opened.IsOpen() || fstatfs(opened.Get(), &fs) != 0) return 0;
    return static_cast<long>(fs.f_type);
}

bool IsFromAfar(long magic) {
    switch (magic) {
    case kNfsMagic:
    case kSmbMagic:
    case kCifsMagic:
    case kSmb2Magic:
    case k9pMagic:
    case kCephMagic:
    case kAfsMagic:
    case kCodaMagic:
    case kFuseMagic: return true;
    default: return false;
    }
}

}  // namespace

bool IsServedFromAfar(const std::string& path) { return IsFromAfar(MagicOf(path)); }

bool InodesMayChange(const std::string& path) {
    const long magic = MagicOf(path);
    return IsFromAfar(magic) || magic == kMsdosMagic || magic == kExfatMagic;
}

}  // namespace tolvane
