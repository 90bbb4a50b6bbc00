#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run/journal/acts_last_first.h"
#include "run/journal/run_journal.h"
#include "support/temp_tree.h"

namespace tolvane {
namespace {

using test::TempTree;

// More acts than an index holds whole (16,384), so that lines refer back
// to acts it must look for in the file again.
constexpr int kActs = 20000;

std::string Identity(int inode) {
    return "\t2049\t" + std::to_string(inode) + "\t4096\t1700000000.000000005\n";
}

// A journal whose refused, published and scratch lines refer to acts far
// back, some to a target listed twice, with groups across every batch
// boundary of the undo; paths whole in version 1, else relative.
std::string JournalText(int version) {
    const bool whole = version == 1;
    const std::string source = whole ? "/src/" : "";
    const std::string save = whole ? "/save/" : "";
    std::string text = "tolvane journal " + std::to_string(version) +
                       "\nstarted\t2026-12-15T17:30:05Z\nmode\t1\nsource\t/src\nsave\t/save\n";
    const auto rename = [&](int k, const std::string& to) {
        text +=
            "rename\t" + source + "d/" + std::to_string(k) + ".jpg\t" + source + to + Identity(k);
    };
    const auto copy = [&](int k, const std::string& to) {
        text += "copy\t" + source + "d/" + std::to_string(k) + ".jpg\t" + save + to +
                "\t0\t0\t4096\t1700000000.000000005\n";
    };
    // Two acts early on with the same target, refused one after the other
    // long after: the first refusal takes the later one.
    rename(0, "d/twice.jpg");
    copy(1, "c/twice.jpg");
    rename(2, "d/twice.jpg");
    for (int k = 3; k < kActs; ++k) {
        if (version >= 3 && k % 5 == 0) text += "group\t3\n";
        if (version >= 4 && k % 1000 == 0)
            text += "folder\tf" + std::to_string(k) + "\tf" + std::to_string(k) +
                    "\t0\t0\t0\t0.000000000\n";
        const std::string to = "d/P_" + std::to_string(k) + ".jpg";
        if (k % 4 == 0) {
            copy(k, "c/P_" + std::to_string(k) + ".jpg");
            if (version >= 2 && k % 8 == 0)
                text += "published\tc/P_" + std::to_string(k) + ".jpg" + Identity(k + kActs);
            if (version >= 5 && k % 16 == 0)
                text += "named\tc/P_" + std::to_string(k) + ".jpg\t1700000001.00000000" +
                        std::to_string(k % 10) + "\n";
        } else {
            rename(k, to);
        }
        if (version >= 2 && k % 3001 == 0 && k % 4 != 0)
            text += "scratch\t" + to + "\t.tolvane-" + std::to_string(k) + "\n";
    }
    text += "refused\t" + source + "d/twice.jpg\n";
    text += "refused\t" + source + "d/P_7.jpg\n";
    text += "refused\t" + source + "d/P_" + std::to_string(kActs - 3) + ".jpg\n";
    if (version >= 2) {
        text += "published\tc/twice.jpg" + Identity(77);
        text += "published\tc/P_4.jpg" + Identity(44);
        text += "scratch\td/P_9.jpg\t.tolvane-9\n";
        text += "scratch\td/P_9.jpg\t.tolvane-9" + Identity(99);
        text += "end\n";
    }
    text += "refused\t" + source + "d/twice.jpg\n";
    return text;
}

bool SameAct(const JournalAct& a, const JournalAct& b) {
    return a.kind == b.kind && a.from == b.from && a.to == b.to &&
           SameFile(a.identity, b.identity) && a.identity.size == b.identity.size &&
           a.published == b.published && a.changeKnown == b.changeKnown &&
           a.identity.ctimeSeconds == b.identity.ctimeSeconds &&
           a.identity.ctimeNanoseconds == b.identity.ctimeNanoseconds;
}

struct IndexCase {
    int version;
    std::size_t batch;
};

class JournalIndex : public testing::TestWithParam<IndexCase> {};

// Read by its index and taken a batch at a time, last first, a journal
// gives the acts, scratch files and ending that reading it whole gives.
TEST_P(JournalIndex, GivesTheActsReadingItWholeGives) {
    const IndexCase param = GetParam();
    TempTree tree;
    const std::string path = tree.Path("run.journal");
    std::ofstream(path, std::ios::binary) << JournalText(param.version);
    Error error;
    const std::optional<Journal> whole = ReadJournal(path, error);
    ASSERT_TRUE(whole) << ErrorText(error);
    const std::optional<Journal> indexed = ReadJournalIndex(path, error);
    ASSERT_TRUE(indexed) << ErrorText(error);
    // The first refusal took the latest act with the target, the second
    // (after the end in version 2 and later: a damaged line) the one before.
    const std::size_t refused = param.version == 1 ? 4 : 3;
    EXPECT_EQ(whole->acts.size(), kActs + (param.version >= 4 ? 19 : 0) - refused);
    EXPECT_EQ(indexed->acts.size(), 0u);
    EXPECT_EQ(indexed->ActCount(), whole->acts.size());
    EXPECT_EQ(indexed->FileActCount(), whole->FileActCount());
    EXPECT_EQ(indexed->damagedLine, whole->damagedLine);
    EXPECT_EQ(indexed->complete, whole->complete);
    ASSERT_EQ(indexed->scratch.size(), whole->scratch.size());
    for (std::size_t k = 0; k < whole->scratch.size(); ++k) {
        EXPECT_EQ(indexed->scratch[k].path, whole->scratch[k].path);
        EXPECT_EQ(indexed->scratch[k].identified, whole->scratch[k].identified);
        EXPECT_EQ(indexed->scratch[k].identity.inode, whole->scratch[k].identity.inode);
    }
    ActsLastFirst acts(*indexed, param.batch);
    std::size_t k = whole->acts.size();
    std::size_t published = 0;
    std::size_t named = 0;
    for (const JournalAct* act; (act = acts.Current()) && k > 0; acts.Next()) {
        --k;
        ASSERT_TRUE(SameAct(*act, whole->acts[k])) << "act " << k << ": " << act->to;
        published += act->published ? 1 : 0;
        named += act->changeKnown ? 1 : 0;
    }
    EXPECT_EQ(k, 0u);
    EXPECT_EQ(acts.Current(), nullptr);
    EXPECT_FALSE(acts.Failed());
    EXPECT_EQ(published, param.version >= 2 ? kActs / 8 + 1 : 0);
    // Every copy from 16 on whose number 16 divides says its change time.
    EXPECT_EQ(named, param.version >= 5 ? kActs / 16 - 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Batches, JournalIndex,
                         testing::Values(IndexCase{1, 7}, IndexCase{2, 1}, IndexCase{3, 7},
                                         IndexCase{4, 1}, IndexCase{4, 7}, IndexCase{4, 4096},
                                         IndexCase{5, 7}));

// A journal changed after its index was read gives its acts no more.
TEST(JournalIndex, ChangedFileFailsTheReading) {
    TempTree tree;
    const std::string path = tree.Path("run.journal");
    std::ofstream(path, std::ios::binary) << JournalText(4);
    Error error;
    const std::optional<Journal> indexed = ReadJournalIndex(path, error);
    ASSERT_TRUE(indexed) << ErrorText(error);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "tolvane journal 4\n";
    ActsLastFirst acts(*indexed, 64);
    EXPECT_EQ(acts.Current(), nullptr);
    EXPECT_TRUE(acts.Failed());
}

}  // namespace
}  // namespace tolvane
