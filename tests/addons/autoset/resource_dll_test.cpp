// Names of the resource libraries and the loader's order of attempts, its
// message and the resource handle it sets and gives back.
#include <gtest/gtest.h>

#include <map>

#include "addons/autoset/resource_dll_loader.h"
#include "addons/autoset/resource_dll_name.h"

namespace {

// The expected names show how the parts join: folder, backslash, base name, three-letter language
// code, then the variant's hundreds as three digits. Variant 250 gives 002 and 100 gives 001,
// while 99 and -1 give nothing. Languages 12 and -1 have no code, yet a variant's digits still
// follow the bare name, as in QzTqWin003.
TEST(ResourceDllName, ByLanguageVariantAndFolder)
{
    const std::string folder250(250, 'f');
    const std::string folder260(260, 'g');
    const struct {
        std::string folder;
        int language;
        int variant;
        // The capacity counts the terminator: 244 + 1 + 10 = 255 characters fit 256, but with a
        // folder of 245 the name alone takes 256.
        std::size_t capacity;
        bool fits;
        std::string name;
    } cases[] = {
        {"C:\\Suite", 0, -1, 261, true, "C:\\Suite\\QzTqWinEnu"},
        {"C:\\Suite", 1, 250, 261, true, "C:\\Suite\\QzTqWinJpn002"},
        {"C:\\Suite", 1, 99, 261, true, "C:\\Suite\\QzTqWinJpn"},
        {"C:\\Suite", 9, 100, 261, true, "C:\\Suite\\QzTqWinThi001"},
        {"C:\\Suite", 3, -1, 261, true, "C:\\Suite\\QzTqWinCht"},
        {"C:\\Suite", 12, -1, 261, true, "C:\\Suite\\QzTqWin"},
        {"C:\\Suite", 12, 300, 261, true, "C:\\Suite\\QzTqWin003"},
        {"C:\\Suite", -1, -1, 261, true, "C:\\Suite\\QzTqWin"},
        // 250 + "\" + "QzTqWin" = 258 characters: a code makes 261, one too
        // many for 260 and the terminator.
        {folder250, 12, -1, 261, true, folder250 + "\\QzTqWin"},
        {folder250, 0, -1, 261, false, folder250 + "\\QzTqWinEnu"},
        {folder250, 0, -1, 256, false, folder250 + "\\QzTqWinEnu"},
        {folder260, 0, -1, 261, false, folder260 + "\\QzTqWinEnu"},
        {std::string(244, 'h'), 0, -1, 256, true, std::string(244, 'h') + "\\QzTqWinEnu"},
        {std::string(245, 'h'), 0, -1, 256, false, std::string(245, 'h') + "\\QzTqWinEnu"},
    };
    for (const auto& c : cases) {
        std::string name;
        const bool fits =
            BuildResourceDllName(c.folder, "QzTqWin", c.language, ResourceVariantSuffix(c.variant), c.capacity, name);
        EXPECT_EQ(fits, c.fits) << c.folder.size() << " " << c.language << " " << c.variant << " " << c.capacity;
        // Compared in the rows that do not fit as well: the full, uncut name is expected there
        // too, so a caller must go by the result and not by the name.
        EXPECT_EQ(name, c.name) << c.folder.size() << " " << c.language << " " << c.variant;
    }
}

TEST(ResourceDllName, SystemLanguageTable)
{
    // Regional forms share an index: 0x0409 and 0x0809 give 0, 0x040A and 0x0C0A give 5. Chinese
    // is split: 0x0404 gives 3, but 0x0804 and 0x0C04 give 2. Identifiers of other languages, such
    // as 0x0413, fall to 0, the same as English.
    const struct {
        WORD id;
        int language;
    } cases[] = {
        {0x0404, 3}, {0x0804, 2}, {0x0C04, 2}, {0x0407, 7}, {0x0409, 0}, {0x0809, 0}, {0x040A, 5}, {0x0C0A, 5},
        {0x040C, 8}, {0x0410, 6}, {0x0411, 1}, {0x0412, 4}, {0x041E, 9}, {0x0413, 0}, {0x0419, 0}, {0x0000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceLanguageOfSystem(c.id), c.language) << std::hex << c.id;
}

// Logs loads, frees and messages in one list, so that a test can compare their order. Asking for
// the folder, the language or the handle leaves no entry.
class CFakeSystem : public IResourceDllSystem {
public:
    std::string folder = "C:\\Suite";
    bool haveFolder = true;
    // The number becomes the module pointer, so it must not be 0, which would read as a failed
    // load.
    std::map<std::string, int> present; // name -> module number
    WORD systemLanguage = 0x0409;
    std::vector<std::string> events;
    // The handle set before the loader comes. It differs from the module numbers used here, so a
    // restored handle can be told from one left on the module.
    void* handle = reinterpret_cast<void*>(100);

    bool LibraryFolder(std::string& out) override
    {
        out = haveFolder ? folder : std::string();
        return haveFolder;
    }
    void* LoadLibrary(const std::string& name) override
    {
        events.push_back("load " + name);
        const auto it = present.find(name);
        return it == present.end() ? nullptr : reinterpret_cast<void*>(static_cast<std::intptr_t>(it->second));
    }
    void FreeLibrary(void* module) override
    {
        // The handle current at the moment of the free is logged with it, which shows whether the
        // old one was back before the module went.
        events.push_back("free " + std::to_string(reinterpret_cast<std::intptr_t>(module)) + " handle "
                         + std::to_string(reinterpret_cast<std::intptr_t>(handle)));
    }
    WORD SystemDefaultLanguage() override { return systemLanguage; }
    void ShowMessage(const std::string& text) override { events.push_back("message " + text); }
    void* ResourceHandle() override { return handle; }
    void SetResourceHandle(void* module) override { handle = module; }
};

CommContext Language(short language, short variant)
{
    CommContext context{};
    context.languageIndex = language;
    context.variantNumber = variant;
    return context;
}

TEST(CResourceDllLoader, ContextLanguageThenSystemThenEnglishThenMessage)
{
    // The events are those of Load alone, since the free comes with the destructor. In the second
    // row index 1 asks for Jpn, system language 0x0404 then gives index 3 and Cht, and Enu comes
    // last.
    const struct {
        const char* name;
        CommContext context;
        bool nullContext;
        WORD system;
        std::vector<std::string> present;
        std::vector<std::string> events;
        short language;
    } cases[] = {
        {"own language with variant", Language(1, 250), false, 0x0409, {"C:\\Suite\\QzTqWinJpn002"},
         {"load C:\\Suite\\QzTqWinJpn002"}, 1},
        {"missing: system language Cht, then English", Language(1, -1), false, 0x0404, {"C:\\Suite\\QzTqWinEnu"},
         {"load C:\\Suite\\QzTqWinJpn", "load C:\\Suite\\QzTqWinCht", "load C:\\Suite\\QzTqWinEnu"}, 0},
        {"language 12: no code, then the system's", Language(12, -1), false, 0x0411, {"C:\\Suite\\QzTqWinJpn"},
         {"load C:\\Suite\\QzTqWin", "load C:\\Suite\\QzTqWinJpn"}, 1},
        {"no context: system language first", CommContext{}, true, 0x0407, {"C:\\Suite\\QzTqWinDeu"},
         {"load C:\\Suite\\QzTqWinDeu"}, 7},
        {"none at all: message names the system attempt", Language(0, -1), false, 0x0411, {},
         {"load C:\\Suite\\QzTqWinEnu", "load C:\\Suite\\QzTqWinJpn", "load C:\\Suite\\QzTqWinEnu",
          "message Can't find Resource DLL [C:\\Suite\\QzTqWinJpn] !!!"},
         0},
    };
    for (const auto& c : cases) {
        CFakeSystem system;
        system.systemLanguage = c.system;
        // Modules are numbered from 7 and no row has more than one, so a successful load means
        // module 7.
        for (size_t i = 0; i < c.present.size(); ++i)
            system.present[c.present[i]] = static_cast<int>(7 + i);
        {
            // The inner block ends the loader while the system it works on still lives, so the
            // free is already logged when the checks after the block read the events.
            CResourceDllLoader loader(system);
            const bool loaded = loader.Load(c.nullContext ? nullptr : &c.context, "QzTqWin");
            EXPECT_EQ(loaded, !c.present.empty()) << c.name;
            EXPECT_EQ(system.events, c.events) << c.name;
            EXPECT_EQ(loader.Language(), c.language) << c.name;
            // A failed Load must leave the handle as it was, at 100.
            EXPECT_EQ(system.handle, loaded ? reinterpret_cast<void*>(7) : reinterpret_cast<void*>(100)) << c.name;
        }
        // Freed by the destructor, with the previous handle back first.
        if (!c.present.empty()) {
            EXPECT_EQ(system.events.back(), "free 7 handle 100") << c.name;
        }
        EXPECT_EQ(system.handle, reinterpret_cast<void*>(100)) << c.name;
    }
}

// The three names have 250 + 1 + 13 = 264, then 261 and 261 characters. The fake logs a load even
// when it finds nothing, so a single event proves that no attempt got as far as the system.
TEST(CResourceDllLoader, NamesThatDoNotFitAreNeverLoaded)
{
    CFakeSystem system;
    system.folder = std::string(250, 'f');
    system.systemLanguage = 0x0411;
    CResourceDllLoader loader(system);
    const CommContext context = Language(1, 250);
    EXPECT_FALSE(loader.Load(&context, "QzTqWin"));
    ASSERT_EQ(system.events.size(), 1u);
    // The message names the system language's attempt: Jpn from 0x0411, without the 002 of the
    // context's variant 250, and uncut although it did not fit.
    EXPECT_EQ(system.events[0], "message Can't find Resource DLL [" + system.folder + "\\QzTqWinJpn] !!!");
}

TEST(CResourceDllLoader, WithoutAnyFolderNothingIsLoadedByBareName)
{
    CFakeSystem system;
    system.haveFolder = false;
    // The name that an empty folder leads to is made present, so an attempt to load it would
    // succeed and fail the test.
    system.present["\\QzTqWinEnu"] = 7;
    CResourceDllLoader loader(system);
    const CommContext context = Language(0, -1);
    EXPECT_FALSE(loader.Load(&context, "QzTqWin"));
    ASSERT_EQ(system.events.size(), 1u);
    EXPECT_EQ(system.events[0], "message Can't find Resource DLL [\\QzTqWinEnu] !!!");
}

} // namespace
