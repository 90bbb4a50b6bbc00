#include "run/acts/name_index.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "run/acts/name_table.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

struct CounterCase {
    const char* name;
    std::uint64_t counter;  // 0: not a counter name of the stem "M" + ".jpg"
};

TEST(NameIndex, CounterOfReadsOnlyNamesTheCounterTextWrites) {
    const CounterCase cases[] = {
        {"M001.jpg", 1},  {"M999.jpg", 999}, {"M1000.jpg", 1000}, {"M0001.jpg", 0},
        {"M01.jpg", 0},   {"M001.JPG", 0},   {"M001.jpeg", 0},    {"N001.jpg", 0},
        {"M00a.jpg", 0},  {"M.jpg", 0},      {"M000.jpg", 0},     {"M12345.jpg", 12345},
        {"MM001.jpg", 0},
    };
    for (const CounterCase& c : cases) {
        EXPECT_EQ(NameIndex::CounterOf(c.name, {"M", ".jpg", 3}), c.counter) << c.name;
        if (c.counter != 0) {
            EXPECT_EQ("M" + NameIndex::CounterText(c.counter, 3) + ".jpg", c.name);
        }
    }
}

TEST(NameTable, KeepsEveryKeyThroughGrowthAndRemoval) {
    NameTable<std::uint32_t> table;
    constexpr std::uint32_t kKeys = 5000;
    for (std::uint32_t k = 0; k < kKeys; ++k) {
        const auto [value, added] = table.Insert("IMG_" + std::to_string(k) + ".jpg", k);
        EXPECT_TRUE(added);
        EXPECT_EQ(*value, k);
    }
    EXPECT_FALSE(table.Insert("IMG_7.jpg", 99).second);
    for (std::uint32_t k = 0; k < kKeys; k += 2) table.Remove("IMG_" + std::to_string(k) + ".jpg");
    for (std::uint32_t k = 0; k < kKeys; ++k) {
        const std::uint32_t* value = table.Find("IMG_" + std::to_string(k) + ".jpg");
        if (k % 2 == 0) {
            EXPECT_EQ(value, nullptr) << k;
        } else {
            ASSERT_NE(value, nullptr) << k;
            EXPECT_EQ(*value, k);
        }
    }
    EXPECT_EQ(table.Find("IMG_5000.jpg"), nullptr);
    EXPECT_EQ(table.Find(""), nullptr);
    const auto [again, added] = table.Insert("IMG_4.jpg", 7);
    EXPECT_TRUE(added);
    EXPECT_EQ(*again, 7u);
    EXPECT_FALSE(table.empty());
    const std::string longest(0xffff, 'k');
    EXPECT_TRUE(table.Insert(longest, 1).second);
    EXPECT_EQ(*table.Find(longest), 1u);
    EXPECT_THROW(table.Insert(longest + "k", 2), std::length_error);
}

TEST(NameIndex, ListsAFolderOnceWhenFirstNeeded) {
    TempTree tree;
    tree.File("f/a.jpg");
    tree.Folder("f/sub");
    NameIndex names;
    const std::string folder = tree.Path("f");
    EXPECT_TRUE(names.IsTaken(folder, "a.jpg"));
    EXPECT_TRUE(names.IsTaken(folder, "sub"));    // a folder blocks a name too
    EXPECT_TRUE(names.IsTaken(folder, "A.JPG"));  // equal but for letter case
    EXPECT_FALSE(names.IsTaken(folder, "b.jpg"));
    tree.File("f/later.jpg");  // not listed: the act will find it
    EXPECT_FALSE(names.IsTaken(folder, "later.jpg"));
    names.Refused(folder, "later.jpg");
    EXPECT_TRUE(names.IsTaken(folder, "later.jpg"));
}

// Which vacated names bring the stem M....jpg (resume point 8) back to a
// lower counter: those that are counter names of it, or of a stem equal to
// it but for letter case (which took its names), and no other.
struct VacateCase {
    const char* vacated;
    std::uint64_t resumeAfter;
};

TEST(NameIndex, VacatingANameOfTheStemLowersItsResumePoint) {
    const VacateCase cases[] = {
        {"M005.jpg", 5}, {"M007.jpg", 7}, {"M009.jpg", 8}, {"M0005.jpg", 8},
        {"M005.JPG", 5}, {"X005.jpg", 8}, {"M05.jpg", 8},
    };
    for (const VacateCase& c : cases) {
        TempTree tree;
        const std::string folder = tree.Folder("f");
        NameIndex names;
        names.SetResumePoint(folder, {"M", ".jpg", 3}, 8);
        names.Vacated(folder, c.vacated);
        EXPECT_EQ(names.ResumePoint(folder, {"M", ".jpg", 3}), c.resumeAfter) << c.vacated;
        EXPECT_TRUE(names.WasVacated(folder, c.vacated));
        EXPECT_FALSE(names.IsTaken(folder, c.vacated));
    }
}

// A slot whose counter stands inside the name, text after it, and of
// another width: only its own counter names lower it.
TEST(NameIndex, VacatingFindsTheCounterWhereverItStands) {
    const VacateCase cases[] = {
        {"M0005_x.jpg", 5}, {"M12345_x.jpg", 8}, {"M005_x.jpg", 8},  {"M00005_x.jpg", 8},
        {"M0005.jpg", 8},   {"M0005_x.JPG", 5},  {"M0005_y.jpg", 8}, {"N0005_x.jpg", 8},
    };
    for (const VacateCase& c : cases) {
        TempTree tree;
        const std::string folder = tree.Folder("f");
        NameIndex names;
        names.SetResumePoint(folder, {"M", "_x.jpg", 4}, 8);
        names.Vacated(folder, c.vacated);
        EXPECT_EQ(names.ResumePoint(folder, {"M", "_x.jpg", 4}), c.resumeAfter) << c.vacated;
    }
}

// Keeping files together, a stem no name uses any more frees the counter of
// every slot whose names begin with it, a sidecar's among them.
TEST(NameIndex, AFreedStemLowersTheSlotsOfItsSidecars) {
    TempTree tree;
    tree.File("f/M0002_x.JPG");
    const std::string folder = tree.Path("f");
    NameIndex names;
    names.TrackStems();
    names.SetResumePoint(folder, {"M", "_x.JPG.xmp", 4}, 30);
    names.SetResumePoint(folder, {"M", "_y.JPG.xmp", 4}, 30);
    names.Vacated(folder, "M0002_x.JPG");
    EXPECT_EQ(names.ResumePoint(folder, {"M", "_x.JPG.xmp", 4}), 2u);
    EXPECT_EQ(names.ResumePoint(folder, {"M", "_y.JPG.xmp", 4}), 30u);
}

// A name is a counter name of several stems at once when a stem's head ends
// in digits: each of them must fall back.
TEST(NameIndex, VacatingLowersEveryStemTheNameCouldBelongTo) {
    TempTree tree;
    const std::string folder = tree.Folder("f");
    NameIndex names;
    names.SetResumePoint(folder, {"2023", ".jpg", 3}, 2000);
    names.SetResumePoint(folder, {"20231", ".jpg", 3}, 50);
    names.SetResumePoint(folder, {"20231", "", 3}, 50);
    names.Vacated(folder, "20231001.jpg");
    EXPECT_EQ(names.ResumePoint(folder, {"2023", ".jpg", 3}), 1001u);
    EXPECT_EQ(names.ResumePoint(folder, {"20231", ".jpg", 3}), 1u);
    EXPECT_EQ(names.ResumePoint(folder, {"20231", "", 3}), 50u);
}

// On a file system that ignores letter case, the name a refused act wanted
// may be free once the run vacates another: refused names are forgotten then,
// and their stem searches them again.
TEST(NameIndex, RefusedNamesAreForgottenWhenTheRunVacatesOne) {
    TempTree tree;
    const std::string folder = tree.Folder("f");
    NameIndex names;
    names.Refused(folder, "M002.JPG");
    names.SetResumePoint(folder, {"M", ".JPG", 3}, 30);
    names.Vacated(folder, "m002.jpg");
    EXPECT_FALSE(names.IsTaken(folder, "M002.JPG"));
    EXPECT_FALSE(names.WasVacated(folder, "M002.JPG"));
    EXPECT_EQ(names.ResumePoint(folder, {"M", ".JPG", 3}), 2u);
}

// A name is taken when the folder holds one equal to it but for letter
// case, ASCII or Unicode's simple case folding, on every file system: on
// one that ignores case the act would be refused, and a folder copied to
// one would lose a file. The file's own name does not take its case
// variant; a name vacated frees its variants.
TEST(NameIndex, ANameEqualButForLetterCaseIsTaken) {
    struct Case {
        const char* listed;
        const char* wanted;
        bool taken;
    };
    const Case cases[] = {
        {"20230815_143005001.jpg", "20230815_143005001.JPG", true},
        {"IMG_0001.JPG", "img_0001.jpg", true},
        {"Äpfel.jpg", "äPFEL.JPG", true},
        {"ΣΊΣΥΦΟΣ.jpg", "σίσυφος.jpg", true},
        {"ΣΊΣΥΦΟΣ.jpg", "σίσυφοσ.jpg", true},
        {"\u212A.jpg", "k.jpg", true},         // the Kelvin sign
        {"Straße.jpg", "STRASSE.jpg", false},  // no simple folding makes ß two letters
        {"İ.jpg", "i.jpg", false},
        {"ı.jpg", "I.jpg", false},
        {"IMG_0001.JPG", "IMG_0002.JPG", false},
        {"a\xFF.jpg", "A\xFF.JPG", true},  // bytes that are no UTF-8 stay
    };
    for (const Case& c : cases) {
        TempTree tree;
        tree.File(std::string("f/") + c.listed);
        NameIndex names;
        EXPECT_EQ(names.IsTaken(tree.Path("f"), c.wanted), c.taken) << c.listed << " " << c.wanted;
    }

    TempTree tree;
    tree.File("f/IMG_1.JPG");
    const std::string folder = tree.Path("f");
    NameIndex names;
    EXPECT_FALSE(names.IsTaken(folder, "img_1.jpg", "IMG_1.JPG"));
    EXPECT_TRUE(names.IsTaken(folder, "img_1.jpg", "other.jpg"));
    names.Created(folder, "Img_1.jpg");
    EXPECT_TRUE(names.IsTaken(folder, "img_1.jpg", "IMG_1.JPG"));
    names.Vacated(folder, "IMG_1.JPG");
    names.Vacated(folder, "Img_1.jpg");
    EXPECT_FALSE(names.IsTaken(folder, "img_1.jpg"));
    names.Refused(folder, "X.jpg");
    EXPECT_TRUE(names.IsTaken(folder, "x.JPG"));
}

}  // namespace
}  // namespace tolvane
