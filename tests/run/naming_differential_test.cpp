// The run's names against the plain probe: on generated trees, a whole run
// must give every file exactly the name that trying counter 1, 2, 3, ... (or
// the sequence) with the no-replace act would give it, file by file in the
// run's own order. Keeping files together, the probe finds the groups of
// each folder itself and tries each group's names with the same acts,
// putting the group back when one of them is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>

#include "dated_photo.h"
#include "moment_text_of.h"
#include "platform/file_ops.h"
#include "platform/path_parts.h"
#include "recording_host.h"
#include "run/formats/file_formats.h"
#include "run/moment/shot_moment.h"
#include "run/rename_run.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::PhotoTaken;
using test::RecordingHost;
using test::TempTree;

std::string Digits(unsigned long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", width, value);
    return text;
}

// Whether the folder of candidate holds a name equal to its name but for
// letter case, other than that name and the file's own (own: its path, or
// empty): the run takes such a name as taken on every file system.
bool CaseVariantHeld(const std::string& candidate, const std::string& own) {
    const std::filesystem::path path(candidate);
    const auto folded = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string name = path.filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        const std::string held = entry.path().filename().string();
        if (held != name && folded(held) == folded(name) && entry.path().string() != own)
            return true;
    }
    return false;
}

// The plain probe, one file: every candidate in turn until the act takes
// one; a name equal but for letter case to one the folder holds is taken.
std::string ProbeOneFile(const std::string& path, const RunSettings& s, std::uint32_t& sequence) {
    const std::string moment = test::TextOf(ShotMomentOf(path, MomentRules(VideoTime::File)));
    const std::string video = IsVideoFile(path) ? "VID_" : "";
    const std::string folder = s.saveDir.empty() ? FolderOf(path) : s.saveDir;
    for (unsigned long long counter = 1;; ++counter) {
        std::string name;
        switch (NumberOf(s.mode)) {
        case 1: name = video + moment + Digits(counter, 3); break;
        case 2: name = s.prefix + '_' + video + moment + Digits(counter, 3); break;
        case 3: name = s.prefix + '_' + video + Digits(sequence++, 2); break;
        case 4: name = s.prefix + '_' + video + moment.substr(0, 8) + '_' + Digits(sequence++, 2);
        }
        const std::string candidate = folder + '/' + name + std::string(ExtensionOf(path));
        if (s.saveDir.empty() && candidate == path) return candidate;
        if (CaseVariantHeld(candidate, s.saveDir.empty() ? path : std::string())) continue;
        const ActResult act =
            s.saveDir.empty() ? RenameNoReplace(path, candidate) : CopyNoReplace(path, candidate);
        if (act.status == ActStatus::Done) return candidate;
        EXPECT_EQ(act.status, ActStatus::Taken) << candidate;
        if (act.status == ActStatus::Failed) return {};
    }
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string StemOfName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string LowerExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Lower(name.substr(dot + 1));
}

// 0 raw, 1 HEIF, 2 JPEG, 3 other photos, 4 videos, 5 anything else.
int KindRank(const std::string& name) {
    const std::string e = LowerExtension(name);
    const auto in = [&](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(), [&](const char* x) { return e == x; });
    };
    if (in({"cr2", "cr3", "nef", "nrw", "arw", "orf", "rw2", "raf", "pef", "srw", "dng"})) return 0;
    if (in({"heic", "heif", "hif", "avif"})) return 1;
    if (in({"jpg", "jpeg", "jpe"})) return 2;
    if (in({"bmp", "png", "gif", "tif", "tiff", "webp", "jxl", "jp2"})) return 3;
    if (!e.empty() && IsVideoFile("." + e)) return 4;
    return 5;
}

// A group as the probe finds it: members in the order their moments are
// sought, then sidecars; each file's tail follows the stem.
struct ProbeGroup {
    std::vector<std::pair<std::string, std::string>> files;  // path, tail
    std::size_t members = 0;
    bool hasPhoto = false;
};

// The groups of every folder below the source: collected files by stem,
// with the photos and videos of the stem that are not collected.
std::map<std::string, ProbeGroup> FindGroups(const std::string& source, const std::string& filter) {
    std::map<std::string, std::vector<std::string>> byStem;  // folder/stem -> names
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        byStem[FolderOf(path) + '/' + StemOfName(NameOf(path))].push_back(NameOf(path));
    }
    std::map<std::string, ProbeGroup> groups;
    for (auto& [key, names] : byStem) {
        std::vector<std::string> members;
        bool collected = false;
        for (const std::string& name : names) {
            if (MatchesList(name, filter)) collected = true;
            if (KindRank(name) < 5) members.push_back(name);
        }
        if (!collected) continue;
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
            return KindRank(a) != KindRank(b) ? KindRank(a) < KindRank(b) : a < b;
        });
        ProbeGroup group;
        const std::string folder = FolderOf(key);
        const std::string stem = NameOf(key);
        for (const std::string& name : members) {
            group.files.emplace_back(folder + '/' + name, name.substr(stem.size()));
            group.hasPhoto = group.hasPhoto || KindRank(name) < 4;
        }
        group.members = members.size();
        // Sidecars: STEM.xmp/.aae/.thm, and NAME.xmp/.pp3/.dop of a member.
        std::vector<std::string> sidecars;
        for (const std::string& name : names) {
            const std::string e = LowerExtension(name);
            if (StemOfName(name) == stem && (e == "xmp" || e == "aae" || e == "thm"))
                sidecars.push_back(name);
        }
        for (const std::string& member : members) {
            const auto of = byStem.find(folder + '/' + member);
            if (of == byStem.end()) continue;
            for (const std::string& name : of->second) {
                const std::string e = LowerExtension(name);
                if (e == "xmp" || e == "pp3" || e == "dop") sidecars.push_back(name);
            }
        }
        std::sort(sidecars.begin(), sidecars.end());
        for (const std::string& name : sidecars)
            group.files.emplace_back(folder + '/' + name, name.substr(stem.size()));
        for (const auto& file : group.files) groups[file.first] = group;
    }
    return groups;
}

// Whether a file of the folder that is not one of the group's own uses the
// stem: its name is the stem, or begins with the stem and a ".".
bool StemUsedByOthers(const std::string& folder, const std::string& stem, const ProbeGroup& group) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != stem && name.rfind(stem + '.', 0) != 0) continue;
        const bool own = std::any_of(group.files.begin(), group.files.end(), [&](const auto& file) {
            return file.first == entry.path().string();
        });
        if (!own) return true;
    }
    return false;
}

// The plain probe, one group: the leader's moment, then every candidate stem
// in turn, each member and sidecar acted on, until every act is taken.
std::map<std::string, std::string> ProbeGroupNames(const ProbeGroup& group, const RunSettings& s,
                                                   std::uint32_t& sequence) {
    std::string moment;
    for (std::size_t i = 0; i < group.members && moment.empty(); ++i) {
        const ShotMoment shot = ShotMomentOf(group.files[i].first, MomentRules(VideoTime::File));
        if (shot.source == MomentSource::Exif) moment = test::TextOf(shot);
    }
    if (moment.empty())
        moment = test::TextOf(ShotMomentOf(group.files[0].first, MomentRules(VideoTime::File)));
    const std::string video = group.hasPhoto ? "" : "VID_";
    const bool inPlace = s.saveDir.empty();
    for (unsigned long long counter = 1;; ++counter) {
        std::string stem;
        switch (NumberOf(s.mode)) {
        case 1: stem = video + moment + Digits(counter, 3); break;
        case 2: stem = s.prefix + '_' + video + moment + Digits(counter, 3); break;
        case 3: stem = s.prefix + '_' + video + Digits(sequence++, 2); break;
        case 4: stem = s.prefix + '_' + video + moment.substr(0, 8) + '_' + Digits(sequence++, 2);
        }
        // Files kept together share a stem: one that another file of the
        // target folder uses, whatever its extension, is not free.
        const std::string target = inPlace ? FolderOf(group.files[0].first) : s.saveDir;
        if (s.keepTogether && StemUsedByOthers(target, stem, group)) continue;
        // Each member's name, before any is acted on: one equal but for
        // letter case to a name the folder holds, not the member's own, is taken.
        const bool variantHeld =
            std::any_of(group.files.begin(), group.files.end(), [&](const auto& file) {
                const std::string candidate =
                    (inPlace ? FolderOf(file.first) : s.saveDir) + '/' + stem + file.second;
                return !(inPlace && candidate == file.first) &&
                       CaseVariantHeld(candidate, inPlace ? file.first : std::string());
            });
        if (variantHeld) continue;
        std::map<std::string, std::string> done;
        bool refused = false;
        for (const auto& [path, tail] : group.files) {
            const std::string candidate =
                (inPlace ? FolderOf(path) : s.saveDir) + '/' + stem + tail;
            if (inPlace && candidate == path) {
                done[path] = candidate;
                continue;
            }
            const ActResult act =
                inPlace ? RenameNoReplace(path, candidate) : CopyNoReplace(path, candidate);
            if (act.status == ActStatus::Done) {
                done[path] = candidate;
                continue;
            }
            EXPECT_EQ(act.status, ActStatus::Taken) << candidate;
            refused = true;
            break;
        }
        if (!refused) return done;
        for (const auto& [path, to] : done) {
            if (path == to) continue;
            if (inPlace)
                RenameNoReplace(to, path);
            else
                RemoveFile(to);
        }
    }
}

std::string LocalMoment(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &tm);
    return text;
}

// A tree drawn from a seed: few moments, so that many files share one;
// names of every mode's form that the run meets, wants, or vacates before a
// later file wants them; photos with EXIF dates, videos, both letter cases
// of an extension; a save folder that already holds some of the names.
void MakeTree(TempTree& tree, unsigned seed, int files, bool companions) {
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % n); };
    const std::time_t base = TempTree::kDefaultTime;
    const std::time_t moments[] = {base, base + 1, base + 2, base + 86400, base + 3600};
    const char* const folders[] = {"src/", "src/a/", "src/a/b/", "src/c/"};
    const char* const extensions[] = {".jpg", ".JPG", ".png", ".PNG", ".mp4", ".MOV", ".jpeg"};
    for (int i = 0; i < files; ++i) {
        const std::time_t mtime = moments[pick(5)];
        const std::string ext = extensions[pick(7)];
        const bool video = ext == ".mp4" || ext == ".MOV";
        // A name of some mode's form, often of another moment than the file's own.
        const std::string moment = LocalMoment(moments[pick(5)]);
        const std::string vid = video && pick(2) ? "VID_" : "";
        std::string name;
        switch (pick(6)) {
        case 0: name = vid + moment + Digits(1 + pick(4), 3); break;
        case 1: name = "P_" + vid + moment + Digits(1 + pick(4), 3); break;
        case 2: name = "P_" + vid + Digits(1 + pick(9), 2); break;
        case 3: name = "P_" + vid + moment.substr(0, 8) + '_' + Digits(1 + pick(9), 2); break;
        default: name = "IMG_" + std::to_string(i); break;
        }
        const std::string relative = folders[pick(4)] + name + ext;
        if (std::filesystem::exists(tree.Path(relative))) continue;
        std::string content = "file " + std::to_string(i);
        if ((ext == ".jpg" || ext == ".JPG") && pick(3) == 0)
            content = PhotoTaken(pick(2) ? "2021:07:04 09:05:33" : "2021:07:04 09:05:34") + content;
        tree.File(relative, content, mtime);
        if (!companions) continue;
        // The other halves and the sidecars of cameras, phones and editors.
        const std::string base = relative.substr(0, relative.size() - ext.size());
        const char* const others[] = {".PNG", ".MOV", ".JPG.xmp", ".xmp", ".AAE",
                                      ".THM", ".tif", ".pp3",     ".Xmp", ".txt"};
        for (int k = pick(4); k > 0; --k) {
            std::string other = others[pick(10)];
            if (other == ".pp3") other = ext + ".pp3";
            const std::string path = base + other;
            if (!std::filesystem::exists(tree.Path(path)))
                tree.File(path, "companion " + path, moments[pick(5)]);
        }
    }
    // A burst: twenty files of one second in one folder, half of them the
    // photo and video of a pair, many under counter names of that second
    // past the few counters whose stem keeps no resume point.
    const std::time_t burst = moments[pick(3)];
    const std::string burstFolder = folders[pick(4)];
    for (int i = 0; i < 15; ++i) {
        const bool pair = i % 3 == 0;
        std::string stem;
        switch (pick(3)) {
        case 0: stem = LocalMoment(burst) + Digits(1 + pick(24), 3); break;
        case 1: stem = "P_" + LocalMoment(burst) + Digits(1 + pick(24), 3); break;
        default: stem = "BURST_" + std::to_string(i); break;
        }
        const std::vector<std::string> exts =
            pair ? std::vector<std::string>{".JPG", ".MOV"} : std::vector<std::string>{".jpg"};
        const bool free = std::none_of(exts.begin(), exts.end(), [&](const std::string& ext) {
            return std::filesystem::exists(tree.Path(burstFolder + stem + ext));
        });
        if (!free) continue;
        for (const std::string& ext : exts)
            tree.File(burstFolder + stem + ext, "burst " + std::to_string(i) + ext, burst);
    }
    tree.File("src/notes.txt", "not a photo");
    tree.File("src/notes.xmp", "a sidecar of nothing");
    // The save folder: a few names the copies want, one of them a folder.
    const std::string first = LocalMoment(base);
    tree.File("save/" + first + "001.jpg", "old");
    tree.File("save/P_" + first + "002.JPG", "old");
    tree.File("save/P_03.png", "old");
    tree.Folder("save/" + first + "002.jpg");
}

std::map<std::string, std::string> Contents(const TempTree& tree) {
    std::map<std::string, std::string> contents;
    for (const std::string& file : tree.Files()) contents[file] = TempTree::Read(tree.Path(file));
    return contents;
}

std::string Relative(const TempTree& tree, const std::string& path) {
    return path.substr(tree.Root().size() + 1);
}

struct DiffCase {
    int mode;
    bool copy;
    unsigned seed;
    bool together = false;
};

class AgainstPlainProbe : public testing::TestWithParam<DiffCase> {};

TEST_P(AgainstPlainProbe, EveryFileGetsTheProbesName) {
    const DiffCase& c = GetParam();
    constexpr int kFiles = 150;
    TempTree runTree, probeTree, dryTree, poolTree;
    for (TempTree* tree : {&runTree, &probeTree, &dryTree, &poolTree})
        MakeTree(*tree, c.seed, kFiles, c.together);
    const auto settingsFor = [&](const TempTree& tree) {
        RunSettings s;
        s.sourceDir = tree.Path("src");
        s.saveDir = c.copy ? tree.Path("save") : "";
        s.prefix = "P";
        s.mode = static_cast<NamingMode>(c.mode);
        s.sequence = 2;
        s.renameVideo = true;
        s.jobs = 0;
        s.keepTogether = c.together;
        return s;
    };

    RecordingHost host;
    CancelEvent cancel;
    CFileList list;
    const RunResult result = RunRename(settingsFor(runTree), cancel, list, host);
    ASSERT_EQ(result.end, RunEnd::Completed);
    if (!c.together) {
        ASSERT_EQ(host.done.size(), list.GetSize());
    }

    // The probe takes the files in the run's order, on its own copy of the tree.
    const RunSettings probeSettings = settingsFor(probeTree);
    std::uint32_t sequence = probeSettings.sequence;
    if (c.together) {
        const auto groups = FindGroups(probeSettings.sourceDir, BuildFilterText(true));
        std::map<std::string, std::string> probed;
        for (const auto& [from, to] : host.done) {
            const std::string path = probeTree.Path(Relative(runTree, from));
            const auto group = groups.find(path);
            ASSERT_NE(group, groups.end()) << "the run named a file of no group: " << path;
            if (!probed.count(path))
                probed.merge(ProbeGroupNames(group->second, probeSettings, sequence));
            ASSERT_EQ(Relative(probeTree, probed.at(path)), Relative(runTree, to)) << path;
        }
        EXPECT_EQ(probed.size(), groups.size());
        // The tree has sidecars that moved and halves not collected that
        // came with their pair.
        EXPECT_GT(result.sidecarsMoved, 0u);
        EXPECT_EQ(result.leftAlone, 0u);
        EXPECT_TRUE(std::any_of(host.done.begin(), host.done.end(), [](const auto& done) {
            return KindRank(done.first) < 5 && !MatchesList(done.first, BuildFilterText(true));
        }));
        EXPECT_EQ(host.done.size(), groups.size());
    }
    for (const auto& [from, to] : c.together ? decltype(host.done){} : host.done) {
        const std::string probed =
            ProbeOneFile(probeTree.Path(Relative(runTree, from)), probeSettings, sequence);
        ASSERT_EQ(Relative(probeTree, probed), Relative(runTree, to)) << Relative(runTree, from);
    }
    EXPECT_EQ(result.nextSequence, sequence);
    EXPECT_EQ(Contents(runTree), Contents(probeTree));

    // Moments read ahead by a pool of threads give the same run.
    RunSettings pool = settingsFor(poolTree);
    pool.jobs = 4;
    RecordingHost poolHost;
    ASSERT_EQ(RunRename(pool, cancel, list, poolHost).end, RunEnd::Completed);
    ASSERT_EQ(poolHost.done.size(), host.done.size());
    for (std::size_t i = 0; i < host.done.size(); ++i) {
        EXPECT_EQ(Relative(poolTree, poolHost.done[i].first),
                  Relative(runTree, host.done[i].first));
        EXPECT_EQ(Relative(poolTree, poolHost.done[i].second),
                  Relative(runTree, host.done[i].second));
    }
    EXPECT_EQ(Contents(poolTree), Contents(runTree));

    // A dry run names every file the same and changes nothing.
    const auto before = Contents(dryTree);
    RunSettings dry = settingsFor(dryTree);
    dry.dryRun = true;
    RecordingHost dryHost;
    ASSERT_EQ(RunRename(dry, cancel, list, dryHost).end, RunEnd::Completed);
    ASSERT_EQ(dryHost.done.size(), host.done.size());
    for (std::size_t i = 0; i < host.done.size(); ++i) {
        EXPECT_EQ(Relative(dryTree, dryHost.done[i].first), Relative(runTree, host.done[i].first));
        EXPECT_EQ(Relative(dryTree, dryHost.done[i].second),
                  Relative(runTree, host.done[i].second));
    }
    EXPECT_EQ(Contents(dryTree), before);
}

std::vector<DiffCase> AllCases() {
    std::vector<DiffCase> cases;
    for (int mode = 1; mode <= 4; ++mode)
        for (const bool copy : {false, true})
            for (const unsigned seed : {1u, 2u, 3u}) {
                cases.push_back({mode, copy, seed});
                cases.push_back({mode, copy, seed, true});
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GeneratedTrees, AgainstPlainProbe, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<DiffCase>& info) {
                             return "Mode" + std::to_string(info.param.mode) +
                                    (info.param.copy ? "Copy" : "InPlace") + "Seed" +
                                    std::to_string(info.param.seed) +
                                    (info.param.together ? "Together" : "");
                         });

// Folders drawn from a seed as a card and an editor leave them: groups of a
// photo (with an EXIF date or not), sometimes its video and its sidecars,
// all of a few seconds, beside sidecars of photos no longer there whose
// names are counter names of those seconds.
void MakeGroupedFolders(TempTree& tree, unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % n); };
    const std::time_t base = TempTree::kDefaultTime;
    const char* const folders[] = {"src/", "src/a/"};
    for (int i = 0; i < 120; ++i) {
        const std::string stem = folders[pick(2)] + std::string("IMG_") + std::to_string(i);
        const std::time_t mtime = base + pick(3);
        std::string content = "photo " + std::to_string(i);
        if (pick(3) == 0)
            content = PhotoTaken(pick(2) ? "2021:07:04 09:05:33" : "2021:07:04 09:05:34") + content;
        tree.File(stem + (pick(2) ? ".JPG" : ".jpg"), content, mtime);
        if (pick(3) == 0) tree.File(stem + ".MOV", "video " + std::to_string(i), mtime);
        if (pick(3) == 0) tree.File(stem + ".xmp", "sidecar", mtime);
        if (pick(4) == 0) tree.File(stem + ".JPG.xmp", "sidecar", mtime);
    }
    for (int i = 0; i < 40; ++i) {
        const std::string moment =
            pick(2) ? "20210704_0905" + std::to_string(33 + pick(2)) : LocalMoment(base + pick(3));
        const char* const tails[] = {".xmp", ".JPG.xmp", ".AAE"};
        const std::string name =
            folders[pick(2)] + moment + Digits(1 + pick(5), 3) + tails[pick(3)];
        if (!std::filesystem::exists(tree.Path(name))) tree.File(name, "left behind", base);
    }
}

// Those folders named in place twice, keeping files together: the second run
// renames nothing, and no stem a group was given is used by a file of
// another group or by a stranger.
class TwoRunsInPlace : public testing::TestWithParam<std::tuple<int, unsigned>> {};

TEST_P(TwoRunsInPlace, TheSecondRenamesNothingAndNoStemJoinsTwoGroups) {
    const auto [mode, seed] = GetParam();
    TempTree tree;
    MakeGroupedFolders(tree, seed);
    RunSettings s;
    s.sourceDir = tree.Path("src");
    s.prefix = "P";
    s.mode = static_cast<NamingMode>(mode);
    s.renameVideo = true;
    s.jobs = 0;
    s.keepTogether = true;
    const auto groups = FindGroups(s.sourceDir, BuildFilterText(true));
    CancelEvent cancel;
    CFileList list;
    RecordingHost first;
    ASSERT_EQ(RunRename(s, cancel, list, first).end, RunEnd::Completed);

    // Each new path's group, told by the group's first file before the run.
    std::map<std::string, std::string> groupOf;
    for (const auto& [from, to] : first.done) groupOf[to] = groups.at(from).files[0].first;
    for (const auto& [from, to] : first.done) {
        if (from == to) continue;
        const std::string name = NameOf(to);
        const std::string stem = name.substr(0, name.find('.'));
        for (const auto& entry : std::filesystem::directory_iterator(FolderOf(to))) {
            const std::string other = entry.path().filename().string();
            if (other != stem && other.rfind(stem + '.', 0) != 0) continue;
            const auto group = groupOf.find(entry.path().string());
            ASSERT_NE(group, groupOf.end()) << Relative(tree, entry.path().string())
                                            << " shares the stem given to " << Relative(tree, from);
            EXPECT_EQ(group->second, groupOf.at(to))
                << Relative(tree, entry.path().string()) << " and " << Relative(tree, to);
        }
    }

    const auto after = Contents(tree);
    RecordingHost second;
    ASSERT_EQ(RunRename(s, cancel, list, second).end, RunEnd::Completed);
    for (const auto& [from, to] : second.done) EXPECT_EQ(from, to) << "renamed again";
    EXPECT_EQ(Contents(tree), after);
}

INSTANTIATE_TEST_SUITE_P(RandomFolders, TwoRunsInPlace,
                         testing::Combine(testing::Values(1, 2), testing::Range(1u, 9u)),
                         [](const auto& info) {
                             return "Mode" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tolvane
