// CardLabelsJpn.dll read the way the memory-card reader reads it: the i686
// deliverable as a data file, the x86_64 twin as a loaded library. Every
// expectation below is written out here, apart from the library's source,
// so a slip in either shows as a difference.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "tests/support/program_folder.h"
#include "tests/support/resource_library.h"
#include "tools/automation/utf8_text.h"
#include "tools/automation/window_capture.h"

namespace {

// Works out to 0x0411: sublanguage 1 shifted left by ten bits, plus primary language 0x11.
// Resources are fetched under this exact language, and the version block must name the same
// number.
const WORD JAPANESE = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

// ---------------------------------------------------------------------------
// What the library must hold

struct StringCase {
    UINT id;
    const wchar_t* text;
};

// Each entry is looked up by its id, so the order here is free. A string the library holds beyond
// this list goes unnoticed. Strings 117 to 119, 20000 to 20005 and 20036 to 20044 also fill the
// pictures at the end.
const StringCase STRINGS[] = {
    // The reader's own texts
    {100, L"OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。"},
    {101, L"機能"},
    {102, L"No."},
    {106, L"件数"},
    {107, L"未接続"},
    {108, L"ZD情報不明"},
    {109, L"SD未挿入"},
    {110, L"SD Memory Card"},
    {111, L"SDスロット未搭載"},
    {112, L"SD情報不明"},
    {113, L"%s 読み出し中"},
    {114, L"名前"},
    {115, L"サイズ"},
    {116, L"更新日時"},
    {117, L"通信設定"},
    {118, L"言語設定"},
    {119, L"保存先フォルダ設定"},
    {120, L"フォルダの選択"},
    {128, L"VO ZO Vadida Zadi Veruru\n\nSlotViewer\n\n\nSlotViewer.Document\nSlotViewer.Document"},
    {20000, L"USB"},
    {20001, L"COM1"},
    {20002, L"COM2"},
    {20003, L"COM3"},
    {20004, L"COM4"},
    {20005, L"COM5"},
    {20006, L"通信エラー"},
    {20007, L"BCCエラー"},
    {20008, L"パリティエラー"},
    {20009, L"データ長エラー"},
    {20010, L"転送データ異常"},
    {20011, L"メモリ容量オーバー"},
    {20012, L"ビジーエラー"},
    {20013, L"選択された通信デバイスは開くことができませんでした"},
    {20014, L"通信デバイスの設定に失敗しました"},
    {20015, L"タイムアウトエラー"},
    {20016, L"受信データ異常"},
    {20017, L"選択されたファイルは空のファイルです"},
    {20018, L"接続は失敗しました"},
    {20019, L"入力されたパスワードが一致しません。もう一度入力してください。"},
    {20020, L"パスワードは英数字で指定してください。"},
    {20021, L"パスワードは８文字以内で指定してください。"},
    {20022, L"言語が変更されています。\nこの項目は、次回起動時から有効になります。"},
    {20023, L"読出・書込許可モード切替に失敗しました"},
    {20024, L"ZD情報取得に失敗しました"},
    {20025, L"ZD情報がありません"},
    {20026, L"ZD内部データ記録数読み出しに失敗しました"},
    {20027, L"ZD内部データ記録数がありません"},
    {20028, L"SDファイル検索に失敗しました"},
    {20029, L"SDファイルがありません"},
    {20030, L"SDファイル読み出しに失敗しました"},
    {20031, L"SDファイル削除に失敗しました"},
    {20032, L"パスワード読み出しに失敗しました"},
    {20033, L"ZD本体からファイル情報取得中にSDカード内のファイルやフォルダが追加・更新・削除されました。\n"
            L"「表示」－「更新」をやり直してください。"},
    {20034, L"未対応の機種または未対応のバージョンです。"},
    {20035, L"ZDと通信中のためこのウィンドウを終了できません。\nしばらく待ってから再度終了させてください。"},
    {20036, L"英語"},
    {20037, L"日本語"},
    {20038, L"簡体字中国語"},
    {20039, L"繁体字中国語"},
    {20040, L"韓国語"},
    {20041, L"ドイツ語"},
    {20042, L"イタリア語"},
    {20043, L"スペイン語"},
    {20044, L"フランス語"},
    {20045, L"ﾌｫﾙﾀﾞの選択"},
    {20046, L"ﾌｫﾙﾀﾞ"},
    {20047, L"ZD本体が参照するファイルを削除すると正常に動作しなくなる可能性があります。"
            L"ファイルを削除してもよろしいですか？"},
    {32771, L"読み出し(ZD→PC)"},
    {32772, L"削除"},
    {32773, L"更新"},
    {32774, L"内部メモリ情報表示"},
    // Frame window: title, idle text, prompts of the standard commands
    {57344, L"SlotViewer"},
    {57345, L"レディ"},
    {57600, L"データを読み出す\n読み出し(ZD→PC)"},
    {57601, L"既存のファイルを開く\n開く"},
    {57602, L"作業中のファイルを閉じる\n閉じる"},
    {57603, L"作業中のファイルを上書きして保存\n保存"},
    {57604, L"作業中のファイルを新しい名前で保存\n名前をつけて保存"},
    {57632, L"選択範囲を消去\n消去"},
    {57633, L"すべて消去\nすべて消去"},
    {57634, L"選択範囲をコピーしてクリップボードに保存\n保存"},
    {57635, L"選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {57636, L"指定した文字列の検索\n検索"},
    {57637, L"クリップボードの内容を貼り付け\n貼り付け"},
    {57640, L"直前に行った動作を繰り返す\n繰り返し"},
    {57641, L"指定した文字列を他の文字列で置換\n置換"},
    {57642, L"ファイル内のすべてを選択\nすべて選択"},
    {57643, L"直前に行った動作を元に戻す\n元に戻す"},
    {57644, L"取り消した操作をやり直す\nやり直す"},
    {57653, L"作業中のウィンドウを分割\n分割"},
    {57664, L"プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {57665, L"アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {57680, L"次のウィンドウに切り替える\n次のペイン"},
    {57681, L"前のウィンドウに切り替える\n前のペイン"},
    // Status-bar indicators
    {59136, L"EXT"},
    {59137, L"CAP"},
    {59138, L"NUM"},
    {59139, L"SCRL"},
    {59140, L"OVR"},
    {59141, L"REC"},
    // View prompts
    {59392, L"ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {59393, L"ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {59397, L"アイコンを自動的に整列します。"},
    {59408, L"オブジェクトを小さいアイコンで表示します。\n小さいアイコン"},
    {59409, L"オブジェクトを大きいアイコンで表示します。\n大きいアイコン"},
    {59410, L"オブジェクトを一覧表示します。\n一覧"},
    {59411, L"ウィンドウ内の各オブジェクトの詳細情報を表示します。\n詳細"},
    {59412, L"アイコンを整列します。"},
    {59413, L"アイコンを名前順に並べ替えます。"},
    // Window-menu prompts
    {61184, L"ウィンドウのサイズを変更"},
    {61185, L"ウィンドウの位置を変更"},
    {61186, L"ウィンドウを最小化する"},
    {61187, L"ウィンドウを最大化する"},
    {61188, L"次のウィンドウに切り替える"},
    {61189, L"前のウィンドウに切り替える"},
    {61190, L"作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
    {61202, L"ウィンドウを通常のサイズに戻す"},
    {61203, L"タスク一覧をアクティブにする"},
};

struct MenuItemCase {
    UINT id;
    const wchar_t* text;
};

struct PopupCase {
    // The ampersand of the access key is part of the text and is compared with it.
    const wchar_t* text;
    // Compared by position, so moving an item fails even when its id and text are right.
    std::vector<MenuItemCase> items;
};

struct MenuCase {
    UINT id;
    std::vector<PopupCase> popups;
};

const MenuCase MENUS[] = {
    {128,
     {
         {L"ファイル(&F)", {{32771, L"読み出し(ZD→PC)"}}},
         {L"表示(&V)", {{32773, L"更新"}, {32774, L"内部メモリ情報表示"}}},
         {L"設定(&O)", {{32775, L"通信設定"}, {32776, L"言語設定"}, {32777, L"保存先フォルダ設定"}}},
         {L"ヘルプ(&H)", {{57664, L"バージョン情報(&A)..."}}},
     }},
    {129,
     {
         {L"TreeView", {{32771, L"読み出し(ZD→PC)"}}},
         {L"ListView", {{32771, L"読み出し(ZD→PC)"}, {32772, L"削除"}}},
     }},
};

struct AcceleratorCase {
    BYTE modifiers;  // FCONTROL, FSHIFT, FALT; every entry is a virtual key
    // For letters the virtual-key code equals the capital's character code, which is why 'C' can
    // stand here.
    WORD key;
    WORD command;
};

// Entry i is compared with entry i of the loaded table, so the order counts as well as the
// content.
const AcceleratorCase ACCELERATORS[] = {
    {FCONTROL, 'C', 57634},       {FCONTROL, VK_INSERT, 57634}, {FSHIFT, VK_DELETE, 57635},
    {FCONTROL, 'X', 57635},       {FCONTROL, 'V', 57637},       {FSHIFT, VK_INSERT, 57637},
    {FALT, VK_BACK, 57643},       {FCONTROL, 'Z', 57643},       {FCONTROL, 'N', 57600},
    {FCONTROL, 'O', 57601},       {FCONTROL, 'S', 57603},       {0, VK_F6, 57680},
    {FSHIFT, VK_F6, 57681},
};

struct ToolbarCase {
    // Names two resources at once: the button list of type 241 and the bitmap that carries the
    // button pictures.
    UINT id;
    std::vector<WORD> buttons;
};

const ToolbarCase TOOLBARS[] = {
    {128, {32771, 32773, 32772, 32774}},
    {141, {32778, 32779}},
};

struct IconImageCase {
    // One number for both sides: width and height are each compared with it.
    int size;
    int bitsPerPixel;
};

struct IconGroupCase {
    UINT id;
    // In the order of the group's directory, which is read straight through.
    std::vector<IconImageCase> images;
};

const IconGroupCase ICON_GROUPS[] = {
    {128, {{48, 32}, {32, 32}, {16, 32}}},
    {130, {{32, 4}, {16, 4}}},
};

// A control: its class, the style bits under `mask` that must equal
// `style`, and its text where it has one to check (null: none checked).
struct ControlCase {
    int id;
    const wchar_t* className;
    // A mask and style of 0 make the style check hold for whatever the control has, as for the
    // progress bar 1002. Fields that hold a number, such as the button kind, need the whole field
    // in the mask and not just the bits of the expected value.
    DWORD mask;
    DWORD style;
    const wchar_t* text;
};

struct DialogCase {
    UINT id;
    const wchar_t* caption;
    // In dialog units, as the template stores them, not pixels.
    short width, height;
    const wchar_t* font;
    WORD pointSize;
    // Decides two things: the window styles the template must have, and whether the dialog is
    // created inside the options dialog 133 or on its own.
    bool childPage;
    // Controls are found by id, so their order is free, but their number must equal the
    // template's.
    std::vector<ControlCase> controls;
};

const DWORD TYPE_OF_STATIC = SS_TYPEMASK;
const DWORD TYPE_OF_BUTTON = BS_TYPEMASK;
// The combo box kind is a number in the two lowest style bits. CBS_DROPDOWNLIST is 3, so a
// CBS_DROPDOWN box, which is 2 and lets the user type, is told apart.
const DWORD TYPE_OF_COMBO = 0x3;
const wchar_t CANCEL[] = L"キャンセル";

// Shared by the template test, the creation test and the pictures. The three pages must keep the
// consecutive ids 136 to 138, because the pictures take the tab's index from the id.
const DialogCase DIALOGS[] = {
    {100, L"VO ZO Vadida Zadi Veruruのバージョン情報", 263, 67, L"MS UI Gothic", 9, false,
     {
         {-1, L"Static", TYPE_OF_STATIC, SS_ICON, L"#128"},
         {1006, L"Static", TYPE_OF_STATIC, SS_LEFT, L"VO ZO Vadida Zadi Veruru Version 3.47"},
         {1007, L"Static", TYPE_OF_STATIC, SS_LEFT, nullptr},
         {IDOK, L"Button", TYPE_OF_BUTTON, BS_DEFPUSHBUTTON, L"OK"},
     }},
    {131, L"パスワード入力", 200, 66, L"MS Shell Dlg", 8, false,
     {
         {1005, L"Static", TYPE_OF_STATIC, SS_LEFT,
          L"ZDがパスワードにより保護されています。\n解除するにはパスワードを入力してください。"},
         {1000, L"Edit", ES_PASSWORD, ES_PASSWORD, nullptr},
         {IDOK, L"Button", TYPE_OF_BUTTON, BS_DEFPUSHBUTTON, L"OK"},
     }},
    {132, L"読み出し(ZD→PC)", 316, 93, L"MS Shell Dlg", 8, false,
     {
         {1001, L"Edit", ES_READONLY, ES_READONLY, nullptr},
         {1002, L"msctls_progress32", 0, 0, nullptr},
         {IDCANCEL, L"Button", TYPE_OF_BUTTON, BS_PUSHBUTTON, CANCEL},
     }},
    {133, L"オプション", 420, 120, L"MS Shell Dlg", 8, false,
     {
         {1003, L"SysTabControl32", 0, 0, nullptr},
         {IDOK, L"Button", TYPE_OF_BUTTON, BS_DEFPUSHBUTTON, L"OK"},
         {IDCANCEL, L"Button", TYPE_OF_BUTTON, BS_PUSHBUTTON, CANCEL},
     }},
    {134, L"内部メモリ情報表示", 410, 158, L"MS Shell Dlg", 8, false,
     {
         {1004, L"SysListView32", LVS_TYPEMASK, LVS_REPORT, nullptr},
         {IDOK, L"Button", TYPE_OF_BUTTON, BS_DEFPUSHBUTTON, L"OK"},
     }},
    {136, L"", 350, 81, L"MS Shell Dlg", 8, true,
     {
         {1009, L"Static", TYPE_OF_STATIC, SS_LEFT, L"通信ポート"},
         {1010, L"ComboBox", TYPE_OF_COMBO | CBS_SORT, CBS_DROPDOWNLIST | CBS_SORT, nullptr},
         {1011, L"Static", TYPE_OF_STATIC, SS_LEFT, L"リトライ回数"},
         {1012, L"Edit", ES_NUMBER, ES_NUMBER, nullptr},
         {1020, L"msctls_updown32", UDS_AUTOBUDDY | UDS_SETBUDDYINT, UDS_AUTOBUDDY | UDS_SETBUDDYINT, nullptr},
         {1013, L"Static", TYPE_OF_STATIC, SS_LEFT, L"タイムアウト時間"},
         {1014, L"Edit", ES_NUMBER, ES_NUMBER, nullptr},
         {1021, L"msctls_updown32", UDS_AUTOBUDDY | UDS_SETBUDDYINT, UDS_AUTOBUDDY | UDS_SETBUDDYINT, nullptr},
     }},
    {137, L"", 350, 82, L"MS Shell Dlg", 8, true,
     {
         {1015, L"Static", TYPE_OF_STATIC, SS_LEFT, L"メニュー・ダイアログ言語"},
         {1016, L"ComboBox", TYPE_OF_COMBO | CBS_SORT, CBS_DROPDOWNLIST | CBS_SORT, nullptr},
     }},
    {138, L"", 350, 82, L"MS Shell Dlg", 8, true,
     {
         {1017, L"Static", TYPE_OF_STATIC, SS_LEFT, L"保存先フォルダ"},
         {1018, L"Edit", 0, 0, nullptr},
         {1019, L"Button", TYPE_OF_BUTTON, BS_PUSHBUTTON, L"参照"},
     }},
};

// Each spin control of the communication page moves the number of the
// edit it follows.
const struct {
    int spin, edit;
} SPIN_BUDDIES[] = {{1020, 1012}, {1021, 1014}};

// The kinds of resource the library holds, and no others: the toolbars are
// of the reader's own type 241.
const std::set<UINT_PTR> RESOURCE_TYPES = {
    reinterpret_cast<UINT_PTR>(RT_BITMAP),      reinterpret_cast<UINT_PTR>(RT_ICON),
    reinterpret_cast<UINT_PTR>(RT_MENU),        reinterpret_cast<UINT_PTR>(RT_DIALOG),
    reinterpret_cast<UINT_PTR>(RT_STRING),      reinterpret_cast<UINT_PTR>(RT_ACCELERATOR),
    reinterpret_cast<UINT_PTR>(RT_GROUP_ICON),  reinterpret_cast<UINT_PTR>(RT_VERSION),
    reinterpret_cast<UINT_PTR>(RT_MANIFEST),    241,
};

// ---------------------------------------------------------------------------
// Reading resources

// The resource readings of the tests over the byte cursor (little-endian,
// sticky failure: the caller checks ok() once).
class CReader {
public:
    // The cursor is given the vector's pointer and length, so keep the vector alive while the
    // reader is in use.
    explicit CReader(const std::vector<BYTE>& data) : m_in(data.data(), data.size()) {}
    bool ok() const { return m_in.Ok(); }

    WORD U16() { return m_in.U16LE(); }
    DWORD U32() { return m_in.U32LE(); }
    BYTE U8() { return m_in.U8(); }
    // Reads UTF-16 up to a zero word and consumes that zero, leaving the position on the next
    // field. Data that ends early stops the loop too: the characters read so far are returned and
    // ok() turns false.
    std::wstring Text()
    {
        std::wstring text;
        for (WORD c = U16(); m_in.Ok() && c != 0; c = U16())
            text += static_cast<wchar_t>(c);
        return text;
    }
    // A name or an ordinal (0xFFFF then the number, written "#n").
    std::wstring NameOrOrdinal()
    {
        // Looks at the next word through a copy, so that m_in stays put and Text() still gets the
        // first character when this is a name. The words FFFF 0080 give "#128"; a lone zero word,
        // meaning nothing is there, gives an empty string.
        CByteCursor ahead = m_in;
        if (ahead.U16LE() == 0xFFFF && ahead.Ok()) {
            U16();
            return L"#" + std::to_wstring(U16());
        }
        return Text();
    }
    // Counts from the start of the data: at position 6 it skips 2 bytes, at position 8 none. The
    // outer remainder turns the 4 of an aligned position into 0.
    void AlignTo4() { m_in.Skip((4 - m_in.Position() % 4) % 4); }
    void Skip(size_t count) { m_in.Skip(count); }

private:
    CByteCursor m_in;
};

struct ControlTemplate {
    int id;
    DWORD style;
    short x, y;
    // className is a plain name where the template gave one or its ordinal is a known one;
    // otherwise it stays as "#n". text may be "#n" as well, for a control that shows a resource.
    std::wstring className, text;
};

// Filled by ParseDialog, which appends to controls; use a fresh object for each template.
struct DialogTemplate {
    DWORD style;
    short width, height;
    std::wstring caption, font;
    WORD pointSize;
    BYTE charset;
    std::vector<ControlTemplate> controls;
};

// Turns the ordinals that templates use for the six predefined window classes into names. Null
// means the text is no such ordinal, and the caller then keeps what it read. The names are
// literals, so the returned pointer stays valid.
const wchar_t* ClassOfOrdinal(const std::wstring& name)
{
    static const struct {
        const wchar_t* ordinal;
        const wchar_t* className;
    } classes[] = {{L"#128", L"Button"},    {L"#129", L"Edit"},      {L"#130", L"Static"},
                   {L"#131", L"ListBox"},   {L"#132", L"ScrollBar"}, {L"#133", L"ComboBox"}};
    for (const auto& c : classes) {
        if (name == c.ordinal)
            return c.className;
    }
    return nullptr;
}

// An extended dialog template; false when it is not one or ends early.
bool ParseDialog(const std::vector<BYTE>& data, DialogTemplate& dialog)
{
    CReader r(data);
    // An extended template opens with version 1 and the signature 0xFFFF; in a plain one the same
    // four bytes are the style. The second word is read only if the first one matched.
    if (r.U16() != 1 || r.U16() != 0xFFFF)
        return false;
    r.U32();  // help id
    r.U32();  // extended style
    dialog.style = r.U32();
    const WORD count = r.U16();
    // The dialog's own x and y, read past because the expectations leave its position open.
    r.U16();
    r.U16();
    // Coordinates and sizes are signed 16-bit numbers in the template, hence the casts from the
    // unsigned word.
    dialog.width = static_cast<short>(r.U16());
    dialog.height = static_cast<short>(r.U16());
    // Menu and class may each be absent, a name or an ordinal, so their length varies. They have
    // to be read in full to find where the caption starts.
    r.NameOrOrdinal();  // menu
    r.NameOrOrdinal();  // class
    dialog.caption = r.Text();
    // The font fields exist only when the style announces them. Reading them regardless would take
    // bytes of the first control for a font, and every later field would be off.
    if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
        dialog.pointSize = r.U16();
        r.U16();  // weight
        r.U8();   // italic
        dialog.charset = r.U8();
        dialog.font = r.Text();
    }
    // Stopping on a failed read keeps a cut-off template from adding one meaningless control after
    // another up to the announced count.
    for (WORD i = 0; i < count && r.ok(); ++i) {
        // Each control starts on a four-byte boundary, while the texts before it end on any even
        // one. Without this step the fields of a control could be read two bytes too early.
        r.AlignTo4();
        ControlTemplate control;
        r.U32();  // help id
        r.U32();  // extended style
        control.style = r.U32();
        control.x = static_cast<short>(r.U16());
        control.y = static_cast<short>(r.U16());
        // The control's width and height, which the expectations leave open.
        r.U16();
        r.U16();
        // Ids are 32 bits wide in an extended template, so the stored 0xFFFFFFFF becomes the -1
        // that the expectations use.
        control.id = static_cast<int>(r.U32());
        control.className = r.NameOrOrdinal();
        // Lets the expectations name a class the same way whether the template holds an ordinal or
        // a name: "#128" becomes "Button", while "SysListView32" is kept.
        if (const wchar_t* name = ClassOfOrdinal(control.className))
            control.className = name;
        control.text = r.NameOrOrdinal();
        // The inner call reads the byte count, then that many bytes are passed over. The count is
        // there even when it is zero, so the read must stay.
        r.Skip(r.U16());  // creation data
        dialog.controls.push_back(control);
    }
    // Failure sticks in the cursor, so this one check covers every read above. When it is false,
    // the dialog may be partly filled.
    return r.ok();
}

// Gives the first control with this id, or null. The pointer leads into the dialog's own list, so
// it is good only while that list is unchanged and the dialog exists.
const ControlTemplate* FindControl(const DialogTemplate& dialog, int id)
{
    for (const ControlTemplate& control : dialog.controls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

std::wstring ClassOf(HWND window)
{
    // Zeroed so that a failed call yields an empty name rather than leftover memory.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window)
{
    // The extra character is room for the terminator, which GetWindowTextW counts as part of the
    // buffer; without it the last character would be lost. For "OK" the buffer is 3 long, 2
    // characters are copied, and the resize drops the terminator again.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The value of `attribute` in the first `element` of an XML text, or the
// element's text when `attribute` is null.
std::string XmlValue(const std::string& xml, const std::string& element, const char* attribute)
{
    // A plain text search, not an XML parser: the element has to be written without a namespace
    // prefix. Anything not found gives an empty string, which no expectation here equals.
    const size_t start = xml.find("<" + element);
    if (start == std::string::npos)
        return {};
    const size_t end = xml.find('>', start);
    if (end == std::string::npos)
        return {};
    if (!attribute) {
        // The element's text runs to the next tag of whatever kind, so this suits elements that
        // hold text only.
        const size_t close = xml.find('<', end);
        return close == std::string::npos ? std::string() : xml.substr(end + 1, close - end - 1);
    }
    const std::string tag = xml.substr(start, end - start);
    // The leading space keeps "level" from matching the tail of a longer attribute name. The
    // attribute must be written with double quotes and without spaces around the equals sign.
    const std::string key = std::string(" ") + attribute + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos)
        return {};
    const size_t value = at + key.size();
    // In level="asInvoker" the value starts just after the first quote and its length is the
    // distance to the second.
    return tag.substr(value, tag.find('"', value) - value);
}

// Every resource of a module, in the order of its directory. Ids are
// numbers throughout this library.
struct ResourceEntry {
    // Ordinals as the resource functions pass them, that is, small numbers in the place of a
    // string pointer.
    UINT_PTR type, name;
    WORD language;
};

// Innermost of three nested callbacks: types lead to names, names to languages, and only here is
// an entry stored. The last parameter carries the address of the caller's vector through all three
// levels. Returning FALSE from one of them would end its enumeration early.
BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR entries)
{
    reinterpret_cast<std::vector<ResourceEntry>*>(entries)->push_back(
        {reinterpret_cast<UINT_PTR>(type), reinterpret_cast<UINT_PTR>(name), language});
    return TRUE;
}

BOOL CALLBACK AddName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR entries)
{
    EnumResourceLanguagesW(module, type, name, AddLanguage, entries);
    return TRUE;
}

BOOL CALLBACK AddType(HMODULE module, LPWSTR type, LONG_PTR entries)
{
    EnumResourceNamesW(module, type, AddName, entries);
    return TRUE;
}

// The enumeration finishes before the call returns, so handing out the address of a local vector
// is sound. A module without resources gives an empty list, which the test then reports as missing
// types.
std::vector<ResourceEntry> AllResources(HMODULE module)
{
    std::vector<ResourceEntry> entries;
    EnumResourceTypesW(module, AddType, reinterpret_cast<LONG_PTR>(&entries));
    return entries;
}

// ---------------------------------------------------------------------------
// The tests, for each build of the library

struct Build {
    // Becomes the ending of the test names, where googletest accepts only letters, digits and
    // underscores; it must also be unique.
    const char* name;
    const wchar_t* file;
    // Has to be true for the i686 build: a 64-bit process can map a 32-bit library for its
    // resources but cannot load it as code.
    bool asDataFile;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Build.
// It makes failures show the build's name instead of the raw bytes of the structure.
void PrintTo(const Build& build, std::ostream* out)
{
    *out << build.name;
}

const Build BUILDS[] = {
    {"i686_data_file", L"i686\\CardLabelsJpn.dll", true},
    {"x86_64_library", L"CardLabelsJpn.dll", false},
};

// googletest makes a new fixture for each test and each build, so the library is opened anew every
// time and the tests share no state.
class CardLabelsTest : public testing::TestWithParam<Build> {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use module() without
    // checking it.
    void SetUp() override { ASSERT_TRUE(m_library.get()) << "load failed, error " << GetLastError(); }
    HMODULE module() const { return m_library.get(); }

    // Built before SetUp runs; the parameter is already set when the fixture is constructed.
    CResourceLibrary m_library{GetParam().file, GetParam().asDataFile};
};

TEST_P(CardLabelsTest, EveryResourceIsJapaneseAndOfTheExpectedTypes)
{
    std::set<UINT_PTR> types;
    for (const ResourceEntry& entry : AllResources(module())) {
        types.insert(entry.type);
        EXPECT_EQ(entry.language, JAPANESE) << "type " << entry.type << " id " << entry.name;
    }
    // Comparing whole sets catches both directions: a type that is missing and one that should not
    // be there.
    EXPECT_EQ(types, RESOURCE_TYPES);
}

TEST_P(CardLabelsTest, EveryStringHasItsText)
{
    for (const StringCase& s : STRINGS)
        EXPECT_EQ(Utf8(LoadText(module(), s.id)), Utf8(s.text)) << "string " << s.id;
}

TEST_P(CardLabelsTest, MenusHoldTheirPopupsAndItemsInOrder)
{
    for (const MenuCase& m : MENUS) {
        SCOPED_TRACE("menu " + std::to_string(m.id));
        HMENU menu = LoadMenuW(module(), MAKEINTRESOURCEW(m.id));
        ASSERT_TRUE(menu);
        // Fatal, as are the other count checks, because the loops that follow index by the
        // expected number.
        ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(m.popups.size()));
        for (size_t p = 0; p < m.popups.size(); ++p) {
            wchar_t text[128] = {};
            // Asked for by position, since a pop-up has no command id to look it up by.
            GetMenuStringW(menu, static_cast<UINT>(p), text, 128, MF_BYPOSITION);
            EXPECT_EQ(Utf8(text), Utf8(m.popups[p].text)) << "pop-up " << p;
            // Belongs to the loaded menu and goes away with it, so only the outer handle is
            // destroyed.
            HMENU popup = GetSubMenu(menu, static_cast<int>(p));
            ASSERT_TRUE(popup) << "pop-up " << p;
            const std::vector<MenuItemCase>& items = m.popups[p].items;
            ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(items.size())) << "pop-up " << p;
            for (size_t i = 0; i < items.size(); ++i) {
                GetMenuStringW(popup, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
                // An entry that opens a further pop-up reports the id -1, so an unexpected nested
                // menu fails here.
                EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), items[i].id) << "pop-up " << p << " item " << i;
                EXPECT_EQ(Utf8(text), Utf8(items[i].text)) << "pop-up " << p << " item " << i;
            }
        }
        // A menu that is not attached to a window is not freed by the system on its own.
        DestroyMenu(menu);
    }
}

TEST_P(CardLabelsTest, AcceleratorsGiveTheirCommands)
{
    HACCEL table = LoadAcceleratorsW(module(), MAKEINTRESOURCEW(128));
    ASSERT_TRUE(table);
    // Larger than the 13 entries expected, so that surplus ones are copied too and show up in the
    // count.
    ACCEL entries[32] = {};
    const int count = CopyAcceleratorTableW(table, entries, 32);
    ASSERT_EQ(count, static_cast<int>(std::size(ACCELERATORS)));
    for (int i = 0; i < count; ++i) {
        const AcceleratorCase& expected = ACCELERATORS[i];
        // Flags outside this mask, such as FNOINVERT, are not compared. FVIRTKEY is required, so
        // an entry stored as a character instead of a virtual key fails.
        EXPECT_EQ(entries[i].fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY | expected.modifiers)
            << "entry " << i;
        EXPECT_EQ(entries[i].key, expected.key) << "entry " << i;
        EXPECT_EQ(entries[i].cmd, expected.command) << "entry " << i;
    }
    DestroyAcceleratorTable(table);
}

TEST_P(CardLabelsTest, ToolbarsListTheirButtonsOverBitmapsOfTheirSize)
{
    for (const ToolbarCase& t : TOOLBARS) {
        SCOPED_TRACE("toolbar " + std::to_string(t.id));
        // The button list is not a standard resource type, so its bytes are read directly. Toolbar
        // 128 with four buttons must have 8 + 2 * 4 = 16 bytes, toolbar 141 with two buttons 12.
        const std::vector<BYTE> data = m_library.Bytes(MAKEINTRESOURCEW(241), t.id, JAPANESE);
        // Version, button width and height, count, then one word a button.
        ASSERT_EQ(data.size(), 8 + 2 * t.buttons.size());
        CReader r(data);
        EXPECT_EQ(r.U16(), 1) << "version";
        EXPECT_EQ(r.U16(), 16) << "button width";
        EXPECT_EQ(r.U16(), 15) << "button height";
        ASSERT_EQ(r.U16(), t.buttons.size());
        for (size_t i = 0; i < t.buttons.size(); ++i)
            EXPECT_EQ(r.U16(), t.buttons[i]) << "button " << i;

        // Zero for width and height asks for the bitmap's own size; the size checks below depend
        // on that.
        HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(module(), MAKEINTRESOURCEW(t.id), IMAGE_BITMAP, 0, 0, 0));
        ASSERT_TRUE(bitmap);
        BITMAP info{};
        GetObjectW(bitmap, sizeof(info), &info);
        // The pictures stand side by side, one of 16 pixels for each button: 64 pixels for toolbar
        // 128 and 32 for toolbar 141.
        EXPECT_EQ(info.bmWidth, static_cast<LONG>(16 * t.buttons.size()));
        EXPECT_EQ(info.bmHeight, 15);
        DeleteObject(bitmap);
    }
}

TEST_P(CardLabelsTest, IconGroupsHoldTheirSizesAndColourDepths)
{
    for (const IconGroupCase& g : ICON_GROUPS) {
        SCOPED_TRACE("icon group " + std::to_string(g.id));
        // The group is a directory of its images: three words of header, then one record an image,
        // whose last field is the id of an RT_ICON resource.
        const std::vector<BYTE> group = m_library.Bytes(RT_GROUP_ICON, g.id, JAPANESE);
        CReader r(group);
        EXPECT_EQ(r.U16(), 0);
        EXPECT_EQ(r.U16(), 1) << "icon, not cursor";
        ASSERT_EQ(r.U16(), g.images.size());
        for (const IconImageCase& expected : g.images) {
            SCOPED_TRACE("size " + std::to_string(expected.size));
            // The directory keeps each side in one byte and writes 256 as 0, so the direct
            // comparison below works for sizes under 256.
            const BYTE width = r.U8();
            const BYTE height = r.U8();
            r.U8();  // colour count
            r.U8();
            r.U16();  // planes
            const WORD bits = r.U16();
            r.U32();  // bytes
            const WORD imageId = r.U16();
            // Checked before imageId is used, so a directory that is cut short does not lead to a
            // search for a meaningless icon.
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(width, expected.size);
            EXPECT_EQ(height, expected.size);
            EXPECT_EQ(bits, expected.bitsPerPixel);

            // The image itself agrees with its entry in the group.
            const std::vector<BYTE> image = m_library.Bytes(RT_ICON, imageId, JAPANESE);
            CReader header(image);
            // 40 is the size of a BITMAPINFOHEADER. An image stored as PNG has no such header and
            // fails here.
            EXPECT_EQ(header.U32(), 40u) << "bitmap header size";
            EXPECT_EQ(static_cast<LONG>(header.U32()), expected.size);
            // An icon's header counts the colour rows and the mask rows together, so the 48-pixel
            // image states 96.
            EXPECT_EQ(static_cast<LONG>(header.U32()), 2 * expected.size) << "colour and mask";
            header.U16();
            EXPECT_EQ(header.U16(), expected.bitsPerPixel);
            EXPECT_TRUE(header.ok());

            // This shows that Windows can make an icon from the group. It cannot show that the
            // size is present, since LoadImageW scales the nearest image; the directory checks
            // above do that.
            HICON icon = static_cast<HICON>(
                LoadImageW(module(), MAKEINTRESOURCEW(g.id), IMAGE_ICON, expected.size, expected.size, 0));
            EXPECT_TRUE(icon);
            // Loaded without LR_SHARED, so the icon is the test's to destroy.
            if (icon)
                DestroyIcon(icon);
        }
    }
}

TEST_P(CardLabelsTest, DialogTemplatesHoldTheirControls)
{
    for (const DialogCase& d : DIALOGS) {
        SCOPED_TRACE("dialog " + std::to_string(d.id));
        // Declared inside the loop because ParseDialog appends controls; a reused object would
        // carry over those of the dialog before.
        DialogTemplate dialog;
        ASSERT_TRUE(ParseDialog(m_library.Bytes(RT_DIALOG, d.id, JAPANESE), dialog)) << "an extended template";
        EXPECT_EQ(Utf8(dialog.caption), Utf8(d.caption));
        EXPECT_EQ(dialog.width, d.width);
        EXPECT_EQ(dialog.height, d.height);
        EXPECT_EQ(Utf8(dialog.font), Utf8(d.font));
        EXPECT_EQ(dialog.pointSize, d.pointSize);
        EXPECT_EQ(dialog.charset, SHIFTJIS_CHARSET);
        if (d.childPage) {
            // WS_CAPTION consists of two border bits, so a page with just one of them fails as
            // well.
            EXPECT_EQ(dialog.style & (WS_CHILD | WS_POPUP | WS_CAPTION), static_cast<DWORD>(WS_CHILD));
        } else {
            EXPECT_EQ(dialog.style & (WS_CHILD | WS_POPUP | WS_CAPTION), static_cast<DWORD>(WS_POPUP | WS_CAPTION));
        }
        // The loop below looks only for expected controls; this count is what catches an
        // additional one.
        ASSERT_EQ(dialog.controls.size(), d.controls.size());
        for (const ControlCase& c : d.controls) {
            const ControlTemplate* control = FindControl(dialog, c.id);
            ASSERT_TRUE(control) << "control " << c.id;
            // Class names compare without case, as the window manager's do.
            EXPECT_EQ(_wcsicmp(control->className.c_str(), c.className), 0)
                << "control " << c.id << " is a " << Utf8(control->className);
            // For combo box 1010 the mask is 3 plus CBS_SORT and both parts must be set; other
            // style bits may be anything.
            EXPECT_EQ(control->style & c.mask, c.style) << "control " << c.id;
            EXPECT_TRUE(control->style & WS_VISIBLE) << "control " << c.id;
            if (c.text) {
                EXPECT_EQ(Utf8(control->text), Utf8(c.text)) << "control " << c.id;
            }
        }
    }
    // Only the icon's position is checked among the controls, so it is done here rather than
    // through a column in the table.
    DialogTemplate about;
    ASSERT_TRUE(ParseDialog(m_library.Bytes(RT_DIALOG, 100, JAPANESE), about));
    const ControlTemplate* icon = FindControl(about, -1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->x, 15);
    EXPECT_EQ(icon->y, 15);
}

TEST_P(CardLabelsTest, DialogsAreCreatedWithTheirControls)
{
    // Pages are children; the options dialog holds them as the reader does.
    CTemplateDialog options(module(), m_library.Bytes(RT_DIALOG, 133, JAPANESE), nullptr);
    ASSERT_TRUE(options.get());
    for (const DialogCase& d : DIALOGS) {
        SCOPED_TRACE("dialog " + std::to_string(d.id));
        CTemplateDialog dialog(module(), m_library.Bytes(RT_DIALOG, d.id, JAPANESE),
                              d.childPage ? options.get() : nullptr);
        ASSERT_TRUE(dialog.get());
        EXPECT_EQ(Utf8(TextOf(dialog.get())), Utf8(d.caption));
        // A page must report the options dialog as its parent. For the others null means that they
        // have no owner either, since GetParent returns the owner of a pop-up window.
        EXPECT_EQ(GetParent(dialog.get()), d.childPage ? options.get() : nullptr);
        for (const ControlCase& c : d.controls) {
            // The id -1 marks a control that is not addressed by id; the icon is looked up by
            // class further down instead.
            if (c.id == -1)
                continue;
            HWND control = GetDlgItem(dialog.get(), c.id);
            ASSERT_TRUE(control) << "control " << c.id;
            EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), c.className), 0)
                << "control " << c.id << " is a " << Utf8(ClassOf(control));
            if (c.text) {
                EXPECT_EQ(Utf8(TextOf(control)), Utf8(c.text)) << "control " << c.id;
            }
        }
        if (d.id == 100) {
            // The first static, in template order, shows the library's icon.
            HWND icon = FindWindowExW(dialog.get(), nullptr, L"Static", nullptr);
            ASSERT_TRUE(icon);
            EXPECT_EQ(GetWindowLongW(icon, GWL_STYLE) & SS_TYPEMASK, SS_ICON);
            EXPECT_TRUE(SendMessageW(icon, STM_GETICON, 0, 0)) << "icon 128 loaded";
        }
        if (d.id == 136) {
            // UDS_AUTOBUDDY picks the window just before the spin control in the order of
            // creation, so this depends on each edit directly preceding its spin control in the
            // template.
            for (const auto& pair : SPIN_BUDDIES) {
                EXPECT_EQ(reinterpret_cast<HWND>(SendDlgItemMessageW(dialog.get(), pair.spin, UDM_GETBUDDY, 0, 0)),
                          GetDlgItem(dialog.get(), pair.edit))
                    << "spin " << pair.spin;
            }
        }
    }
}

TEST_P(CardLabelsTest, VersionBlockGivesNumbersAndTranslation)
{
    // VerQueryValueW returns pointers into this block, so it has to outlive fixed, translation and
    // each value below.
    std::vector<BYTE> block = m_library.Bytes(RT_VERSION, 1, JAPANESE);
    ASSERT_FALSE(block.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(4, 3));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 7));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(4, 3));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 7));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &size));
    // Four bytes are exactly one pair of language and code page.
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 932);

    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } texts[] = {
        {L"FileVersion", L"3.4.7.0"},
        {L"ProductVersion", L"3.4.7.0"},
        {L"OriginalFilename", L"CardLabelsJpn.dll"},
    };
    for (const auto& t : texts) {
        wchar_t* value = nullptr;
        // The table's name is the translation pair in hexadecimal: language 0411, then code page
        // 932, which is 03a4. If the translation changes, this path must change with it.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041103a4\\") + t.name;
        ASSERT_TRUE(VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &size))
            << Utf8(t.name);
        EXPECT_EQ(Utf8(value), Utf8(t.value)) << Utf8(t.name);
    }
}

TEST_P(CardLabelsTest, ManifestAsksForTheCallersRightsAndDpiAwareness)
{
    const std::vector<BYTE> data = m_library.Bytes(RT_MANIFEST, 2, JAPANESE);
    ASSERT_FALSE(data.empty()) << "a library's manifest is resource 2";
    // Taken byte by byte, so the searches need a manifest in an encoding that keeps ASCII as
    // single bytes, such as UTF-8.
    const std::string xml(data.begin(), data.end());
    EXPECT_EQ(XmlValue(xml, "requestedExecutionLevel", "level"), "asInvoker");
    EXPECT_EQ(XmlValue(xml, "requestedExecutionLevel", "uiAccess"), "false");
    EXPECT_EQ(XmlValue(xml, "dpiAware", nullptr), "true");
}

INSTANTIATE_TEST_SUITE_P(Builds, CardLabelsTest, testing::ValuesIn(BUILDS),
                         [](const testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Loading as a library

// The load succeeds only when the application object's start-up does: a
// library whose InitInstance refuses does not load at all.
TEST(CardLabelsLoading, TheApplicationObjectDecidesTheLoad)
{
    EXPECT_TRUE(CResourceLibrary(L"CardLabelsJpn.dll", false).get());
    // Both libraries are loaded as code on purpose: a data-file load runs no start-up, so a
    // refusal could not show.
    EXPECT_FALSE(CResourceLibrary(L"RefusingAppLibrary.dll", false).get());
}

// ---------------------------------------------------------------------------
// Pictures of the dialogs, filled the way the reader fills them, for a
// person to look at.

void FillForPicture(HMODULE module, UINT id, HWND dialog)
{
    // Dialogs without a case here are pictured just as their templates create them.
    switch (id) {
    case 132:
        SetDlgItemTextW(dialog, 1001, L"\\DATA\\LOG0001.CSV");
        SendDlgItemMessageW(dialog, 1002, PBM_SETPOS, 40, 0);
        break;
    case 134: {
        HWND list = GetDlgItem(dialog, 1004);
        const UINT columns[] = {101, 102, 106};
        for (int i = 0; i < 3; ++i) {
            // A variable of its own because pszText wants a writable pointer; it has to live until
            // the column is inserted.
            std::wstring heading = LoadText(module, columns[i]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = i == 0 ? 300 : 120;
            column.pszText = heading.data();
            ListView_InsertColumn(list, i, &column);
        }
        break;
    }
    case 136:
        // The box has CBS_SORT, so entries land in sorted order and not in that of their ids: COM1
        // to COM5 come first and USB last. Selecting index 0 therefore shows COM1, although USB is
        // added first.
        for (UINT s = 20000; s <= 20005; ++s)
            SendDlgItemMessageW(dialog, 1010, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(module, s).c_str()));
        SendDlgItemMessageW(dialog, 1010, CB_SETCURSEL, 0, 0);
        // UDS_SETBUDDYINT makes the spin control write its position into the edit beside it, so 3
        // appears in edit 1012 and 5 in edit 1014 without setting them directly.
        SendDlgItemMessageW(dialog, 1020, UDM_SETPOS32, 0, 3);
        SendDlgItemMessageW(dialog, 1021, UDM_SETPOS32, 0, 5);
        break;
    case 137:
        for (UINT s = 20036; s <= 20044; ++s)
            SendDlgItemMessageW(dialog, 1016, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(module, s).c_str()));
        SendDlgItemMessageW(dialog, 1016, CB_SETCURSEL, 0, 0);
        break;
    case 138:
        SetDlgItemTextW(dialog, 1018, L"C:\\SlotViewer");
        break;
    default:
        break;
    }
}

TEST(CardLabelsPictures, EachDialogIsSavedAsPng)
{
    CResourceLibrary library(L"CardLabelsJpn.dll", false);
    ASSERT_TRUE(library.get());
    CTemplateDialog options(library.get(), library.Bytes(RT_DIALOG, 133, JAPANESE), nullptr);
    ASSERT_TRUE(options.get());
    // The options dialog shows its tabs; each page is pictured inside it.
    HWND tabs = GetDlgItem(options.get(), 1003);
    for (int i = 0; i < 3; ++i) {
        // Strings 117 to 119 are the page titles, in the same order as the dialogs 136 to 138.
        std::wstring text = LoadText(library.get(), 117 + i);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        TabCtrl_InsertItem(tabs, i, &item);
    }
    RECT pageArea;
    GetClientRect(tabs, &pageArea);
    // FALSE turns the control's whole area into the part left for a page below the tabs. The tabs
    // must already be there, since their height is taken off.
    TabCtrl_AdjustRect(tabs, FALSE, &pageArea);
    // The rectangle is relative to the tab control, but the pages are children of the dialog.
    // Passing 2 converts both corners in one call.
    MapWindowPoints(tabs, options.get(), reinterpret_cast<POINT*>(&pageArea), 2);
    // Must come before the pages are pictured: a child window is not visible while its parent is
    // hidden.
    ShowWindow(options.get(), SW_SHOW);

    for (const DialogCase& d : DIALOGS) {
        SCOPED_TRACE("dialog " + std::to_string(d.id));
        CTemplateDialog dialog(library.get(), library.Bytes(RT_DIALOG, d.id, JAPANESE),
                              d.childPage ? options.get() : nullptr);
        ASSERT_TRUE(dialog.get());
        FillForPicture(library.get(), d.id, dialog.get());
        if (d.childPage) {
            // Dialog 136 selects tab 0, 137 tab 1 and 138 tab 2.
            TabCtrl_SetCurSel(tabs, static_cast<int>(d.id - 136));
            // Put on top because the tab control is a sibling covering the same area. SWP_NOSIZE
            // keeps the template's size and ignores the two zeros.
            SetWindowPos(dialog.get(), HWND_TOP, pageArea.left, pageArea.top, 0, 0, SWP_NOSIZE);
        }
        ShowWindow(dialog.get(), SW_SHOW);
        // A page is captured through the options dialog, so that its picture shows the tabs and
        // buttons around it.
        const HWND pictured = d.childPage ? options.get() : dialog.get();
        const std::wstring path = (ProgramFolder() / (L"cardres_dialog_" + std::to_wstring(d.id) + L".png")).wstring();
        // Removes the picture of an earlier run, which could otherwise satisfy the file checks
        // below. A failure because there is none yet does not matter.
        DeleteFileW(path.c_str());
        ASSERT_TRUE(SaveWindowImage(pictured, path));
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes));
        EXPECT_GT(attributes.nFileSizeLow, 1000u);
        if (!d.childPage)
            ShowWindow(dialog.get(), SW_HIDE);
    }
    ShowWindow(options.get(), SW_HIDE);
}

} // namespace
