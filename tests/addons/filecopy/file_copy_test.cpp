/*
 * Checks that the file-copy description and its entries own their memory: names are copied in,
 * copies share nothing with their source, and a refused allocation leaves no block behind. Tests
 * build objects through MakeEntry and Fill, and read them back through Text and EntriesOf as
 * ordinary strings and vectors, so that contents compare by value. A table of setter and getter
 * pairs puts the three names through the same steps. FailAllocation arms a shared countdown just
 * before the step under test; the fixture's TearDown disarms it and expects the count of live
 * blocks to be zero.
 */
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addons/filecopy/file_copy.h"
#include "addons/filecopy/filecopy_exceptions.h"
#include "tests/addons/filecopy/failing_heap.h"

namespace {

// Every test ends with every block it allocated freed.
class FileCopyTest : public testing::Test {
protected:
    // Runs after the locals of the test body are destroyed, so a block still counted here has
    // leaked. Disarming first keeps an unused countdown from failing an allocation in the next
    // test.
    void TearDown() override
    {
        FailAllocation(0);
        EXPECT_EQ(LiveBlocks(), 0);
    }
};

CIcExtInfo MakeEntry(const char* name, int size)
{
    CIcExtInfo entry;
    entry.SetExtName(name);
    entry.SetFileSize(size);
    return entry;
}

// Building a std::string from a null pointer is undefined, so a missing name becomes the text NULL
// and can be compared and printed like the others.
std::string Text(const char* text)
{
    return text == nullptr ? "NULL" : text;
}

struct Entry {
    std::string name;
    int size;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> EntriesOf(const CIcFileCopy& copy)
{
    std::vector<Entry> entries;
    for (int i = 0; i < copy.GetExtInfoSize(); ++i) {
        // GetExtInfo returns the entry by value, so its name goes away at the end of each pass;
        // Text has copied it into a std::string by then.
        CIcExtInfo entry = copy.GetExtInfo(i);
        entries.push_back({Text(entry.GetExtName()), entry.GetFileSize()});
    }
    return entries;
}

// A description with both names, a status and two entries.
void Fill(CIcFileCopy& copy)
{
    copy.SetFileName("report.csv");
    copy.SetTempName("report.tmp");
    copy.SetStatus(7);
    copy.AddExtInfo(MakeEntry("idx", 10));
    copy.AddExtInfo(MakeEntry("dat", 20));
}

// Must stay in step with the two AddExtInfo calls in Fill, in content and in order.
const std::vector<Entry> FILLED_ENTRIES = {{"idx", 10}, {"dat", 20}};

void ExpectFilled(CIcFileCopy& copy)
{
    EXPECT_EQ(Text(copy.GetFileName()), "report.csv");
    EXPECT_EQ(Text(copy.GetTempName()), "report.tmp");
    EXPECT_EQ(copy.GetStatus(), 7);
    EXPECT_EQ(EntriesOf(copy), FILLED_ENTRIES);
}

// The three name setters, each with its getter.
struct NameField {
    const char* what;
    // Both functions take a description and an entry, so one table can cover setters of two
    // classes; each lambda leaves the object it does not need unnamed.
    void (*set)(CIcFileCopy&, CIcExtInfo&, const char*);
    const char* (*get)(CIcFileCopy&, CIcExtInfo&);
};

const NameField NAME_FIELDS[] = {
    {"ext name", [](CIcFileCopy&, CIcExtInfo& e, const char* t) { e.SetExtName(t); },
     [](CIcFileCopy&, CIcExtInfo& e) { return e.GetExtName(); }},
    {"file name", [](CIcFileCopy& c, CIcExtInfo&, const char* t) { c.SetFileName(t); },
     [](CIcFileCopy& c, CIcExtInfo&) { return c.GetFileName(); }},
    {"temp name", [](CIcFileCopy& c, CIcExtInfo&, const char* t) { c.SetTempName(t); },
     [](CIcFileCopy& c, CIcExtInfo&) { return c.GetTempName(); }},
};

TEST_F(FileCopyTest, DefaultObjectsAreEmpty)
{
    CIcExtInfo entry;
    EXPECT_EQ(entry.GetExtName(), nullptr);
    EXPECT_EQ(entry.GetFileSize(), 0);
    CIcFileCopy copy;
    EXPECT_EQ(copy.GetFileName(), nullptr);
    EXPECT_EQ(copy.GetTempName(), nullptr);
    EXPECT_EQ(copy.GetExtInfoSize(), 0);
    EXPECT_EQ(copy.GetStatus(), 0);
}

TEST_F(FileCopyTest, NameSettersKeepTheirOwnCopy)
{
    // An empty string is stored as no name at all: the getter then returns null, the same as after
    // setting null.
    struct {
        const char* text;
        const char* stored;
    } const cases[] = {
        {"report.csv", "report.csv"},
        {"x", "x"},
        {"", "NULL"},
        {nullptr, "NULL"},
    };
    for (const NameField& field : NAME_FIELDS) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(field.what) + " set to " + Text(c.text));
            CIcFileCopy copy;
            CIcExtInfo entry;
            // An earlier name is set first, so the empty and null cases also show that the old
            // text is dropped.
            field.set(copy, entry, "previous");
            // The setter gets a private buffer that is overwritten afterwards. Had it kept the
            // pointer, "report.csv" would read back as "#eport.csv". The + 1 brings the terminator
            // along, so even "" gives a buffer of one character, and the vector stays empty just
            // for null.
            std::vector<char> text;
            if (c.text != nullptr) {
                text.assign(c.text, c.text + std::strlen(c.text) + 1);
            }
            field.set(copy, entry, c.text == nullptr ? nullptr : text.data());
            if (!text.empty()) {
                text[0] = '#';
            }
            EXPECT_EQ(Text(field.get(copy, entry)), c.stored);
        }
    }
}

TEST_F(FileCopyTest, NameSetFromTheObjectsOwnTextSurvives)
{
    for (const NameField& field : NAME_FIELDS) {
        SCOPED_TRACE(field.what);
        CIcFileCopy copy;
        CIcExtInfo entry;
        field.set(copy, entry, "report.csv");
        // The argument points into the very buffer the setter is about to replace, so the setter
        // has to copy the text before it frees the old block.
        field.set(copy, entry, field.get(copy, entry));
        EXPECT_EQ(Text(field.get(copy, entry)), "report.csv");
    }
}

TEST_F(FileCopyTest, FileSizeAndStatusKeepWhatIsSet)
{
    CIcExtInfo entry;
    for (int size : {-1, INT_MIN, INT_MAX, 0}) {
        entry.SetFileSize(size);
        EXPECT_EQ(entry.GetFileSize(), size);
    }
    CIcFileCopy copy;
    // 0x80 and 0xFF would come back negative if the status passed through a signed char on its
    // way; 0xFF would read as -1.
    for (int status : {0xFF, 0x80, 0}) {
        copy.SetStatus(static_cast<unsigned char>(status));
        EXPECT_EQ(copy.GetStatus(), status);
    }
}

TEST_F(FileCopyTest, EntriesKeepTheirOrderAndSizesAcrossGrowth)
{
    CIcFileCopy copy;
    std::vector<Entry> expected;
    // AddExtInfo returns the index of the new entry. The sizes run from -5 for i = 0 to 3595 for i
    // = 36, so a lost, swapped or repeated entry shows up in the comparison.
    for (int i = 0; i < 37; ++i) {
        std::string name = "e" + std::to_string(i);
        EXPECT_EQ(copy.AddExtInfo(MakeEntry(name.c_str(), i * 100 - 5)), i);
        expected.push_back({name, i * 100 - 5});
    }
    EXPECT_EQ(copy.AddExtInfo(CIcExtInfo()), 37);
    expected.push_back({"NULL", 0});
    EXPECT_EQ(EntriesOf(copy), expected);
}

TEST_F(FileCopyTest, EntriesAreCopiedInAndOut)
{
    CIcFileCopy copy;
    CIcExtInfo entry = MakeEntry("idx", 1);
    copy.AddExtInfo(entry);
    entry.SetExtName("changed");
    CIcExtInfo first = copy.GetExtInfo(0);
    CIcExtInfo again = copy.GetExtInfo(0);
    EXPECT_EQ(Text(first.GetExtName()), "idx");
    // This compares addresses, not text. Both objects are still alive, so equal pointers would
    // mean that two reads share one buffer.
    EXPECT_NE(first.GetExtName(), again.GetExtName());
    first.SetExtName("also changed");
    EXPECT_EQ(Text(copy.GetExtInfo(0).GetExtName()), "idx");
}

TEST_F(FileCopyTest, IndexOutsideTheListThrowsAndChangesNothing)
{
    // Four entries fit the first block and the fifth needs a bigger one, so 4 and 5 test the
    // bounds on both sides of a growth. The index equal to count is the first one past the end.
    for (int count : {0, 1, 4, 5}) {
        CIcFileCopy copy;
        copy.SetFileName("report.csv");
        std::vector<Entry> expected;
        for (int i = 0; i < count; ++i) {
            copy.AddExtInfo(MakeEntry("dat", i));
            expected.push_back({"dat", i});
        }
        for (int index : {-1, count, count + 1, INT_MIN, INT_MAX}) {
            SCOPED_TRACE("index " + std::to_string(index) + " of " + std::to_string(count));
            // The exception is thrown as a pointer, so the expected type is a pointer too; naming
            // the class itself would not match.
            EXPECT_THROW(copy.GetExtInfo(index), CInvalidArgException*);
            EXPECT_EQ(EntriesOf(copy), expected);
            EXPECT_EQ(Text(copy.GetFileName()), "report.csv");
        }
    }
}

TEST_F(FileCopyTest, CopiesStayIndependentOfTheirSource)
{
    struct {
        const char* how;
        // Returns a new object that the caller must delete. Both objects live on the heap so that
        // the source can be destroyed while the target is still in use.
        CIcFileCopy* (*make)(CIcFileCopy& source);
    } const ways[] = {
        {"copy construction", [](CIcFileCopy& s) { return new CIcFileCopy(s); }},
        {"assignment to an empty object",
         [](CIcFileCopy& s) {
             auto* target = new CIcFileCopy;
             *target = s;
             return target;
         }},
        {"assignment over a filled object",
         [](CIcFileCopy& s) {
             auto* target = new CIcFileCopy;
             target->SetFileName("old");
             target->SetTempName("old.tmp");
             target->SetStatus(1);
             // Six old entries against the source's two: any that survived the assignment would
             // make the target's list too long for ExpectFilled.
             for (int i = 0; i < 6; ++i) {
                 target->AddExtInfo(MakeEntry("old", i));
             }
             *target = s;
             return target;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        auto* source = new CIcFileCopy;
        Fill(*source);
        CIcFileCopy* target = way.make(*source);
        ExpectFilled(*target);
        EXPECT_NE(target->GetFileName(), source->GetFileName());
        EXPECT_NE(target->GetTempName(), source->GetTempName());

        // Each field of the source changes, then the source itself goes. The check after the
        // delete would read freed memory if the target still pointed at anything of the source.
        source->SetFileName("changed.csv");
        source->SetTempName(nullptr);
        source->SetStatus(9);
        source->AddExtInfo(MakeEntry("new", 30));
        ExpectFilled(*target);
        delete source;
        ExpectFilled(*target);
        delete target;
    }
}

TEST_F(FileCopyTest, CopyOfADefaultObjectIsEmptyAndOwnsItsList)
{
    CIcFileCopy empty;
    CIcFileCopy copy(empty);
    EXPECT_EQ(copy.GetFileName(), nullptr);
    EXPECT_EQ(copy.GetTempName(), nullptr);
    EXPECT_EQ(copy.GetStatus(), 0);
    EXPECT_EQ(copy.GetExtInfoSize(), 0);
    // The copy accepts an entry at index 0 while the original still counts none, so the two do not
    // share a list.
    EXPECT_EQ(copy.AddExtInfo(MakeEntry("dat", 1)), 0);
    EXPECT_EQ(empty.GetExtInfoSize(), 0);
}

TEST_F(FileCopyTest, EntryCopiesStayIndependentOfTheirSource)
{
    auto* source = new CIcExtInfo;
    source->SetExtName("idx");
    source->SetFileSize(12);
    CIcExtInfo copied(*source);
    // Starts with a name and size of its own, so the assignment has old text to release as well as
    // new text to copy.
    CIcExtInfo assigned = MakeEntry("old", 1);
    assigned = *source;
    source->SetExtName("changed");
    source->SetFileSize(13);
    delete source;
    for (CIcExtInfo* target : {&copied, &assigned}) {
        EXPECT_EQ(Text(target->GetExtName()), "idx");
        EXPECT_EQ(target->GetFileSize(), 12);
    }
    // Assigning from an entry without a name has to clear the old one, not leave "idx" in place.
    CIcExtInfo nameless;
    assigned = nameless;
    EXPECT_EQ(assigned.GetExtName(), nullptr);
    EXPECT_EQ(assigned.GetFileSize(), 0);
}

TEST_F(FileCopyTest, SelfAssignmentChangesNothing)
{
    CIcFileCopy copy;
    Fill(copy);
    const char* fileName = copy.GetFileName();
    CIcFileCopy& alias = copy;
    copy = alias;
    ExpectFilled(copy);
    // The address is unchanged as well as the text: assigning an object to itself must not free
    // and copy its own name.
    EXPECT_EQ(copy.GetFileName(), fileName);

    CIcExtInfo entry = MakeEntry("idx", 3);
    const char* extName = entry.GetExtName();
    CIcExtInfo& entryAlias = entry;
    entry = entryAlias;
    EXPECT_EQ(entry.GetExtName(), extName);
    EXPECT_EQ(Text(entry.GetExtName()), "idx");
    EXPECT_EQ(entry.GetFileSize(), 3);
}

// Out of memory while copying a name: the name is missing, nobody is told.
TEST_F(FileCopyTest, NameCopyWithoutMemoryLeavesTheNameNull)
{
    for (const NameField& field : NAME_FIELDS) {
        SCOPED_TRACE(field.what);
        CIcFileCopy copy;
        CIcExtInfo entry;
        // With an old name in place, the null expected below shows that a failed copy does not
        // fall back to "previous".
        field.set(copy, entry, "previous");
        FailAllocation(1);
        field.set(copy, entry, "report.csv");
        EXPECT_EQ(field.get(copy, entry), nullptr);
    }

    CIcExtInfo source = MakeEntry("idx", 4);
    // The constructor does not throw here: the entry loses its name but keeps its size of 4.
    FailAllocation(1);
    CIcExtInfo copied(source);
    EXPECT_EQ(copied.GetExtName(), nullptr);
    EXPECT_EQ(copied.GetFileSize(), 4);
}

TEST_F(FileCopyTest, ListGrowthWithoutMemoryThrowsAndChangesNothing)
{
    CIcFileCopy copy;
    std::vector<Entry> expected;
    // Four entries fill the first block exactly, so no growth happens before the failure is armed.
    for (int i = 0; i < 4; ++i) {
        copy.AddExtInfo(MakeEntry("dat", i));
        expected.push_back({"dat", i});
    }
    // The fifth entry needs a bigger block; a nameless entry needs no other memory.
    FailAllocation(1);
    EXPECT_THROW(copy.AddExtInfo(CIcExtInfo()), CMemoryException*);
    // The countdown is back at 0 once the failure has struck, so this reading back is not
    // disturbed by it.
    EXPECT_EQ(EntriesOf(copy), expected);

    // A named entry: the caller's copy of the argument gets memory, the block does not.
    CIcExtInfo named = MakeEntry("idx", 9);
    FailAllocation(2);
    EXPECT_THROW(copy.AddExtInfo(named), CMemoryException*);
    EXPECT_EQ(EntriesOf(copy), expected);

    CIcFileCopy source;
    Fill(source);
    copy.SetFileName("kept.csv");
    FailAllocation(1);
    // The assignment has to obtain its new list before it gives up anything of the target;
    // otherwise the old entries or "kept.csv" would be lost when it throws.
    EXPECT_THROW(copy = source, CMemoryException*);
    EXPECT_EQ(EntriesOf(copy), expected);
    EXPECT_EQ(Text(copy.GetFileName()), "kept.csv");

    FailAllocation(0);
    // Index 4 shows that the failed attempts added no half-made entry and that the list can still
    // grow.
    EXPECT_EQ(copy.AddExtInfo(named), 4);
}

TEST_F(FileCopyTest, ConstructorsWithoutMemoryThrow)
{
    FailAllocation(1);
    EXPECT_THROW(CIcFileCopy(), CMemoryException*);
    CIcFileCopy source;
    Fill(source);
    FailAllocation(1);
    // Braces are needed: with parentheses the statement would declare a new variable called source
    // instead of copying the existing one.
    EXPECT_THROW(CIcFileCopy{source}, CMemoryException*);
    // The second allocation fails after the first has succeeded. No destructor runs for an object
    // whose constructor throws, so the constructor must release the first block itself or TearDown
    // finds it.
    FailAllocation(2);
    EXPECT_THROW(CIcFileCopy{source}, CMemoryException*);
}

// Whichever allocation fails, copying a filled description either throws the
// memory exception or gives a copy whose only loss is a missing name, and
// nothing leaks either way.
TEST_F(FileCopyTest, EveryFailingAllocationOfACopyIsHandled)
{
    CIcFileCopy source;
    Fill(source);
    for (int failing = 1; failing <= 8; ++failing) {
        SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
        for (bool assign : {false, true}) {
            // The source holds blocks of its own throughout, so the count is compared with this
            // value and not with zero.
            int before = LiveBlocks();
            FailAllocation(failing);
            try {
                // Both objects live inside the try block, so they are destroyed before the blocks
                // are counted. With failing at 1 the construction of target already throws, and
                // larger values move the failure on into the copying.
                CIcFileCopy target;
                if (assign) {
                    target = source;
                } else {
                    CIcFileCopy copy(source);
                    target = copy;
                }
                // Disarms a countdown too long to have struck, and the same call after the catch
                // covers the path that skips this one.
                FailAllocation(0);
                EXPECT_EQ(target.GetExtInfoSize(), 2);
                EXPECT_EQ(target.GetStatus(), 7);
            } catch (CMemoryException*) {
            }
            FailAllocation(0);
            EXPECT_EQ(LiveBlocks(), before);
        }
    }
}

}  // namespace
