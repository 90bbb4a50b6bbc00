#include "run/moment/takeout_names.h"

#include <algorithm>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/path_parts.h"

namespace tolvane {

namespace {

// An export cuts a JSON file's name to this many characters before ".json".
constexpr std::size_t kCutLength = 46;
constexpr std::string_view kSupplemental = ".supplemental-metadata";
constexpr std::string_view kJson = ".json";

// The endings an export gives an edited or generated copy of a picture, which
// shares the original's JSON: English, Polish, German, Dutch, Japanese,
// Italian, French, Spanish, Catalan, then the assistant's creations.
constexpr std::string_view kCopyMarks[] = {
    "-edited",  "-edytowane",  "-bearbeitet", "-bewerkt", "-編集済み", "-modificato",
    "-modifié", "-ha editado", "-editat",     "-effects", "-smile",    "-mix",
};

// The first kCutLength code points of a UTF-8 text.
std::string_view Cut(std::string_view text) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && points++ == kCutLength) return text.substr(0, i);
    }
    return text;
}

// A name split at its last dot.
struct NameParts {
    std::string_view stem;
    std::string_view extension;  // with its dot; empty when none
};

NameParts PartsOf(std::string_view name) { return {StemOf(name), ExtensionOf(name)}; }

// The "(n)" that ends a stem after something else, when it ends with one.
std::string_view DuplicateCounter(std::string_view stem) {
    if (stem.empty() || stem.back() != ')') return {};
    const std::size_t open = stem.rfind('(');
    if (open == std::string_view::npos || open == 0 || open + 2 == stem.size()) return {};
    const std::string_view digits = stem.substr(open + 1, stem.size() - open - 2);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return stem.substr(open);
}

class NameList {
public:
    void Add(std::string name) {
        if (std::find(m_names.begin(), m_names.end(), name) == m_names.end())
            m_names.push_back(std::move(name));
    }

    // The plain and the supplemental-metadata JSON names of a media name,
    // uncut and cut, with a duplicate's counter after the (cut) part.
    void AddForms(std::string_view name, std::string_view counter) {
        for (const std::string_view suffix : {std::string_view(), kSupplemental}) {
            const std::string full = std::string(name) + std::string(suffix);
            Add(full + std::string(counter) + std::string(kJson));
            Add(std::string(Cut(full)) + std::string(counter) + std::string(kJson));
        }
    }

    // The forms of a name as it stands and, for a duplicate, of the name it
    // duplicates.
    void AddNameAndDuplicate(std::string_view name) {
        AddForms(name, {});
        const NameParts parts = PartsOf(name);
        const std::string_view counter = DuplicateCounter(parts.stem);
        if (counter.empty()) return;
        const std::string_view stem = parts.stem.substr(0, parts.stem.size() - counter.size());
        AddForms(std::string(stem) + std::string(parts.extension), counter);
    }

    std::vector<std::string> Take() { return std::move(m_names); }

private:
    std::vector<std::string> m_names;
};

// The name of the picture an edited or generated copy was made from: the
// copy's mark taken out of its stem, before or after a duplicate's counter.
std::optional<std::string> OriginalOfCopy(std::string_view name) {
    const NameParts parts = PartsOf(name);
    const std::string_view counter = DuplicateCounter(parts.stem);
    const std::string_view stem = parts.stem.substr(0, parts.stem.size() - counter.size());
    for (const std::string_view mark : kCopyMarks) {
        if (stem.size() > mark.size() && EndsWithIgnoringAsciiCase(stem, mark)) {
            return std::string(stem.substr(0, stem.size() - mark.size())) + std::string(counter) +
                   std::string(parts.extension);
        }
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The names a title may give a media file: its own, and the one its
// duplicate's counter or an edited copy's mark was added to.
std::vector<std::string> TitlesOf(std::string_view mediaName) {
    std::vector<std::string> titles{std::string(mediaName)};
    const auto withoutCounter = [](std::string_view name) {
        const NameParts parts = PartsOf(name);
        const std::string_view counter = DuplicateCounter(parts.stem);
        return std::string(parts.stem.substr(0, parts.stem.size() - counter.size())) +
               std::string(parts.extension);
    };
    titles.push_back(withoutCounter(mediaName));
    if (const std::optional<std::string> original = OriginalOfCopy(mediaName)) {
        titles.push_back(*original);
        titles.push_back(withoutCounter(*original));
    }
    return titles;
}

// Whether a JSON name is one an export gives a media file in full: the
// name, the name of its original, or the stem, then an ending uncut.
bool IsFullJsonName(std::string_view mediaName, std::string_view jsonName) {
    if (jsonName.size() < kJson.size()) return false;
    const std::string_view base = jsonName.substr(0, jsonName.size() - kJson.size());
    std::vector<std::string> names{std::string(mediaName)};
    if (const std::optional<std::string> original = OriginalOfCopy(mediaName))
        names.push_back(*original);
    for (const std::string& name : names)
        if (base == name || base == name + std::string(kSupplemental)) return true;
    const NameParts parts = PartsOf(mediaName);
    return !parts.extension.empty() && base == parts.stem;
}

}  // namespace

std::optional<std::string> FindTakeoutJson(
    std::string_view mediaName, const std::function<bool(const std::string&)>& holds,
    const std::function<std::optional<std::string>(const std::string&)>& titleOf) {
    const std::vector<std::string> titles = TitlesOf(mediaName);
    const auto names = [&](const std::string& json) {
        const std::optional<std::string> title = titleOf(json);
        return title && std::find(titles.begin(), titles.end(), *title) != titles.end();
    };
    for (const std::string& json : TakeoutJsonNames(mediaName)) {
        if (holds(json) && (IsFullJsonName(mediaName, json) || names(json))) return json;
    }
    // A later file of the same cut: its JSON has the cut name and a counter.
    for (const std::string_view suffix : {std::string_view(), kSupplemental}) {
        const std::string full = std::string(mediaName) + std::string(suffix);
        const std::string_view cut = Cut(full);
        if (cut.size() == full.size()) continue;
        for (int n = 1;; ++n) {
            const std::string json =
                std::string(cut) + "(" + std::to_string(n) + ")" + std::string(kJson);
            if (!holds(json)) break;
            if (names(json)) return json;
        }
    }
    return std::nullopt;
}

std::vector<std::string> TakeoutJsonNames(std::string_view mediaName) {
    if (mediaName.empty()) return {};
    NameList names;
    names.AddNameAndDuplicate(mediaName);
    if (const std::optional<std::string> original = OriginalOfCopy(mediaName))
        names.AddNameAndDuplicate(*original);
    // A JSON named after the stem needs a stem and an extension beside it.
    const NameParts parts = PartsOf(mediaName);
    if (!parts.stem.empty() && !parts.extension.empty())
        names.Add(std::string(parts.stem) + std::string(kJson));
    return names.Take();
}

}  // namespace tolvane
