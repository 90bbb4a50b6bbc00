#include "run/naming/name_builder.h"

#include "platform/path_parts.h"
#include "run/collect/extension_lists.h"
#include "run/moment/shot_moment.h"
#include "run/naming/name_parts.h"
#include "run/settings/run_settings.h"

namespace tolvane {

namespace {

RenameOutcome Failure(Error error) { return {false, {}, error}; }

}  // namespace

RenameOutcome RenameOneFile(const std::string& path, const ShotMoment& moment, int mode,
                            const std::string& prefix, std::uint32_t* sequence,
                            const std::string& saveDir, NameIndex& names, FileActions& actions) {
    const std::string_view extension = ExtensionOf(path);
    const bool inPlace = saveDir.empty();
    const std::string folder = inPlace ? FolderOf(path) : WithoutTrailingSlashes(saveDir);

    if (moment.text.empty()) return Failure(Error::System(moment.error));
    if (mode < 1 || mode > 4 || PrefixProblem(mode, prefix))
        return Failure(Error::Of(Error::Kind::BadSettings));

    const std::string videoPart = IsVideoFile(path) ? "VID_" : "";
    const std::string datePart = moment.text.size() > 8 ? moment.text.substr(0, 8) : std::string();
    // The name the file has now, when it competes for names in its own folder.
    const std::string ownName = inPlace ? NameOf(path) : std::string();
    const bool numbered = mode == 3 || mode == 4;
    const std::string head = mode == 1   ? videoPart + moment.text
                             : mode == 2 ? prefix + '_' + videoPart + moment.text
                                         : std::string();

    // Every counter below the stem's resume point is taken; a file that holds
    // one of them is where the search from 1 would have stopped.
    std::uint64_t counter = numbered ? 0 : names.ResumePoint(folder, head, extension);
    if (!numbered && inPlace) {
        const std::uint64_t own = NameIndex::CounterOf(ownName, head, extension);
        if (own != 0 && own < counter) return {true, path, {}};
    }
    for (;; ++counter) {
        std::string name;
        if (numbered) {
            const unsigned long long number = (*sequence)++;
            name = mode == 3 ? prefix + '_' + videoPart + NumberText(number, 2)
                             : prefix + '_' + videoPart + datePart + '_' + NumberText(number, 2);
            name.append(extension);
        } else {
            name = head + NameIndex::CounterText(counter);
            name.append(extension);
        }
        const std::string candidate = folder + '/' + name;
        // A file that already has the name it would be given keeps it.
        const bool keeps = inPlace && name == ownName;
        if (!keeps && names.IsTaken(folder, name)) continue;
        const ActResult act = keeps     ? ActResult{ActStatus::Done, 0}
                              : inPlace ? actions.Rename(path, candidate)
                                        : actions.Copy(path, candidate);
        switch (act.status) {
        case ActStatus::Done:
            if (!numbered) names.SetResumePoint(folder, head, extension, counter + 1);
            if (!keeps) {
                names.Created(folder, name);
                if (inPlace) names.Vacated(folder, ownName);
            }
            return {true, candidate, {}};
        case ActStatus::Taken:  // something the run did not list has the name
            names.Refused(folder, name);
            continue;
        case ActStatus::Failed: return Failure(Error::System(act.error));
        }
    }
}

}  // namespace tolvane
