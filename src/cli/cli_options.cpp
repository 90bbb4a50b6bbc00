#include "cli_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace tolvane {

const char* const kCliUsage =
    "Usage: tolvane-cli [options] SOURCE\n"
    "       tolvane-cli --undo [RUN]\n"
    "       tolvane-cli --list-runs\n"
    "Gives the photos and videos below SOURCE new names built from the moment\n"
    "they were taken (JPEG: the EXIF shot date; other files: the last-write time).\n"
    "\n"
    "Options:\n"
    "  --save DIR     copy the files into DIR under their new names; SOURCE stays untouched\n"
    "  --mode N       naming mode (default 1):\n"
    "                   1 shot time                20230815_143005001.jpg\n"
    "                   2 prefix + shot time       IMG_20230815_143005001.jpg\n"
    "                   3 prefix + number          IMG_07.jpg\n"
    "                   4 prefix + date + number   IMG_20230815_07.jpg\n"
    "  --prefix TEXT  the prefix of modes 2 to 4 (must not contain \"/\")\n"
    "  --start TEXT   the first number of modes 3 and 4 (default 1)\n"
    "  --video        include video files (their names get \"VID_\")\n"
    "  --video-time SOURCE\n"
    "                 what a video's shot time is taken from (default file):\n"
    "                   file   its last-write time\n"
    "                   media  the recording time its container stores (MP4, MOV, M4V,\n"
    "                          3GP, MKV, WebM, WMV, ASF, AVI); the last-write time\n"
    "                          when it stores none\n"
    "  --keep-together\n"
    "                 files of a folder that share a name stem (RAW+JPEG, a Live\n"
    "                 Photo's picture and video) get one new stem from one shot\n"
    "                 time, and their sidecars (NAME.xmp, STEM.xmp, STEM.aae,\n"
    "                 STEM.thm, NAME.pp3, NAME.dop) follow; a video beside a photo\n"
    "                 joins it even without --video; files whose stem is shared by\n"
    "                 a photo or video not collected are left alone\n"
    "  --dry-run      change nothing; print the names a real run would give\n"
    "  --verbose      print one line per file: old path, a tab, new path; on a\n"
    "                 terminal, control bytes in paths show as \\t \\n \\r \\xNN\n"
    "                 (a backslash as \\\\); with --dry-run a third column tells\n"
    "                 what the shot time came from (exif, media or file)\n"
    "  --null         print the list as old path, a zero byte, new path, a zero\n"
    "                 byte per file (for scripts); the summary goes to standard error\n"
    "  --jobs N       threads that read shot moments ahead of the renaming (0 = none;\n"
    "                 default: twice the cores, 4 to 16; runs under 64 files use none)\n"
    "  --undo [RUN]   revert the last run, or the run RUN (a name from --list-runs or\n"
    "                 a journal's path): files get their old names back, copies are\n"
    "                 removed; a file changed since, or whose old name is taken, is\n"
    "                 left alone and listed. The undo can itself be undone.\n"
    "  --list-runs    list the runs kept, oldest first: name, start (UTC), mode,\n"
    "                 source, save folder, number of files, tab-separated\n"
    "  --help         show this text\n"
    "  --version      show the version number\n"
    "\n"
    "Exit status: 0 every file done, 1 stopped at a file that could not be renamed\n"
    "or copied, 2 bad arguments or folders (nothing touched; also a save folder that is\n"
    "the source folder), 3 no file found, 4 done, but some folders could not be read\n"
    "(each is printed with its reason), 130 stopped by Ctrl+C, 143 by SIGTERM,\n"
    "129 by SIGHUP, 141 by a closed pipe on standard output (each after the file in\n"
    "progress). A failed write to standard output is reported and gives 1.\n"
    "--undo: 0 every file reverted, 1 some left alone, 2 no such run.\n"
    "Every run is kept in $XDG_STATE_HOME/tolvane/runs (~/.local/state/tolvane/runs).\n";

const char* const kCliVersion = "tolvane-cli " TOLVANE_VERSION "\n";

namespace {

// Why a folder given on the command line cannot be used as what it is
// named (the "source folder", the "save folder"), or nothing.
std::optional<std::string> FolderProblem(const std::string& what, const std::string& path,
                                         struct stat& st) {
    if (stat(path.c_str(), &st) != 0) return what + " \"" + path + "\" does not exist";
    if (!S_ISDIR(st.st_mode)) return what + " \"" + path + "\" is not a folder";
    return std::nullopt;
}

// Up to 256 threads: more could only be a typing slip.
constexpr unsigned kMaxJobs = 256;

std::optional<unsigned> ParseJobs(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned jobs = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    }
    if (jobs > kMaxJobs) return std::nullopt;
    return jobs;
}

std::optional<int> ParseMode(std::string_view text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '4') return std::nullopt;
    return text[0] - '0';
}

std::optional<VideoTime> ParseVideoTime(std::string_view text) {
    if (text == "file") return VideoTime::File;
    if (text == "media") return VideoTime::Media;
    return std::nullopt;
}

}  // namespace

std::optional<CliOptions> ParseCliOptions(int argc, const char* const* argv, std::string& error) {
    CliOptions options;
    options.settings.sequence = ParseStartNumber("1");
    std::optional<std::string> source;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (source) {
                error = "only one SOURCE folder may be given";
                return std::nullopt;
            }
            source = std::string(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] != '-') {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = std::string(arg.substr(eq + 1));
        }
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < argc) return std::string(argv[++i]);
            error = "option " + std::string(name) + " needs a value";
            return std::nullopt;
        };
        const auto noValue = [&] {
            if (inlineValue) error = "option " + std::string(name) + " takes no value";
            return !inlineValue;
        };
        if (name == "--help") {
            if (!noValue()) return std::nullopt;
            options.help = true;
        } else if (name == "--version") {
            if (!noValue()) return std::nullopt;
            options.version = true;
        } else if (name == "--video") {
            if (!noValue()) return std::nullopt;
            options.settings.renameVideo = true;
        } else if (name == "--undo") {
            options.undo = true;
            if (inlineValue) options.undoRun = *inlineValue;
        } else if (name == "--list-runs") {
            if (!noValue()) return std::nullopt;
            options.listRuns = true;
        } else if (name == "--keep-together") {
            if (!noValue()) return std::nullopt;
            options.settings.keepTogether = true;
        } else if (name == "--dry-run") {
            if (!noValue()) return std::nullopt;
            options.settings.dryRun = true;
        } else if (name == "--verbose") {
            if (!noValue()) return std::nullopt;
            options.verbose = true;
        } else if (name == "--null") {
            if (!noValue()) return std::nullopt;
            options.nullSeparated = true;
        } else if (name == "--save" || name == "--mode" || name == "--prefix" ||
                   name == "--start" || name == "--jobs" || name == "--video-time") {
            const auto text = value();
            if (!text) return std::nullopt;
            if (name == "--video-time") {
                const auto videoTime = ParseVideoTime(*text);
                if (!videoTime) {
                    error = "--video-time takes file or media, not \"" + *text + "\"";
                    return std::nullopt;
                }
                options.settings.videoTime = *videoTime;
            } else if (name == "--save") {
                // An empty save folder would mean renaming in place: not what
                // anyone asking for copies wants.
                if (text->empty()) {
                    error = "--save needs a folder name, not an empty text";
                    return std::nullopt;
                }
                options.settings.saveDir = *text;
            } else if (name == "--prefix") {
                options.settings.prefix = *text;
            } else if (name == "--start") {
                options.settings.sequence = ParseStartNumber(*text);
            } else if (name == "--jobs") {
                options.settings.jobs = ParseJobs(*text);
                if (!options.settings.jobs) {
                    error = "--jobs takes a number from 0 to " + std::to_string(kMaxJobs) +
                            ", not \"" + *text + "\"";
                    return std::nullopt;
                }
            } else if (const auto mode = ParseMode(*text)) {
                options.settings.mode = *mode;
            } else {
                error = "--mode takes 1, 2, 3 or 4, not \"" + *text + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + std::string(name);
            return std::nullopt;
        }
    }
    if (options.help || options.version) return options;
    if (options.undo && options.listRuns) {
        error = "--undo and --list-runs cannot be given together";
        return std::nullopt;
    }
    if (options.listRuns) {
        if (source) {
            error = "--list-runs takes no SOURCE";
            return std::nullopt;
        }
        return options;
    }
    if (options.undo) {
        // The one free argument is the run to revert.
        if (source) {
            if (!options.undoRun.empty() || source->empty()) {
                error = "--undo takes one RUN";
                return std::nullopt;
            }
            options.undoRun = *source;
        }
        return options;
    }
    if (!source || source->empty()) {
        error = "no SOURCE folder given";
        return std::nullopt;
    }
    options.settings.sourceDir = *source;
    return options;
}

std::optional<std::string> CheckCliOptions(const CliOptions& options) {
    const RunSettings& s = options.settings;
    struct stat source;
    if (auto problem = FolderProblem("source folder", s.sourceDir, source)) return problem;
    if (access(s.sourceDir.c_str(), R_OK | X_OK) != 0)
        return "source folder \"" + s.sourceDir + "\" cannot be read";
    if (!s.saveDir.empty()) {
        struct stat save;
        if (auto problem = FolderProblem("save folder", s.saveDir, save)) return problem;
        // Copies into the source folder would be renamed originals' twins,
        // taken up again by every later run: the same folder under any
        // spelling ("src/", "src/.", a link to it) is refused.
        if (save.st_dev == source.st_dev && save.st_ino == source.st_ino)
            return "save folder \"" + s.saveDir + "\" is the source folder; choose another one";
        if (access(s.saveDir.c_str(), W_OK | X_OK) != 0)
            return "save folder \"" + s.saveDir + "\" cannot be written";
    }
    if (const auto problem = PrefixProblem(s.prefix)) return *problem;
    return std::nullopt;
}

}  // namespace tolvane
