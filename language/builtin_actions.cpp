// The built-in action table: one row per action, in registration order
// (the order only matters for the command-name list). Identifiers are the
// numbers stored publications and plug-ins know; 0 and 32 are unused.
#include "language/action_registry.h"

namespace tavrin {

namespace {

namespace F = action_flag;

// The kinds of parameters (how each is prepared before the handler runs).
constexpr quint8 Txt = quint8(ParameterKind::Text), Msg = quint8(ParameterKind::Message),
                 Num = quint8(ParameterKind::Number), Val = quint8(ParameterKind::Value),
                 Pub = quint8(ParameterKind::PublicationFile), Var = quint8(ParameterKind::Variable),
                 Dat = quint8(ParameterKind::DataFile), Obj = quint8(ParameterKind::ObjectName),
                 Itm = quint8(ParameterKind::MenuItem), Plg = quint8(ParameterKind::PluginFile);

// One row per action, aligned as a table, grouped by family: identifier,
// name, minimum and maximum count of parameters, kinds of parameters
// 1..maximum, flags.
// clang-format off
constexpr BuiltinActionRow kBuiltinActions[] = {
    // Pages and slide shows
    { 17, "GotoPage", 1, 1, {Txt}, F::PageChange},
    {193, "GotoPageNum", 1, 1, {Num}, F::PageChange},
    { 20, "GotoPrevPage", 0, 0, {}, F::PageChange},
    { 21, "GotoNextPage", 0, 0, {}, F::PageChange},
    { 18, "GotoFirstPage", 0, 0, {}, F::PageChange},
    { 19, "GotoLastPage", 0, 0, {}, F::PageChange},
    { 43, "ReturnToPage", 0, 0, {}, F::PageChange},
    {161, "StartSlideShow", 4, 4, {Txt, Txt, Txt, Txt}, F::PageChange},
    {195, "PauseSlideShow", 0, 0, {}, F::PageChange},
    {162, "StopSlideShow", 0, 0, {}, F::PageChange},

    // Dialogs and pop-ups
    {  1, "AlertBox", 2, 2, {Msg, Msg}, 0},
    { 30, "MessageBox", 4, 4, {Msg, Msg, Msg, Var}, 0},
    {106, "InputBox", 3, 3, {Msg, Msg, Var}, 0},
    { 71, "FileOpenBox", 5, 5, {Msg, Txt, Txt, Var, Txt}, 0},
    { 72, "FileSaveBox", 4, 4, {Msg, Txt, Txt, Var}, 0},
    {126, "FolderBox", 2, 2, {Msg, Var}, 0},
    {  2, "Balloon", 1, 4, {Msg, Num, Num, Num}, 0},
    { 48, "StickyNote", 4, 4, {Num, Num, Msg, Num}, 0},
    { 36, "PopUpImage", 6, 6, {Num, Num, Pub, Num, Txt, Num}, 0},
    { 28, "Menu", 3, 3, {Num, Num, Msg}, 0},
    { 29, "MenuEx", 4, 4, {Num, Num, Msg, Var}, 0},

    // Search and help
    { 16, "Find", 1, 1, {Txt}, 0},
    {110, "FindFirst", 2, 2, {Msg, Txt}, 0},
    {111, "FindNext", 0, 0, {}, 0},
    {109, "HelpTopic", 1, 1, {Txt}, 0},

    // The end of the publication
    {  7, "Exit", 2, 2, {Msg, Msg}, 0},

    // Media and sound
    { 31, "PlayCartoonFile", 8, 8, {Num, Num, Num, Num, Pub, Num, Num, Txt}, 0},
    { 33, "PlaySoundFile", 2, 2, {Pub, Txt}, 0},
    { 35, "PlayVideoFile", 6, 6, {Num, Num, Num, Num, Pub, Txt}, 0},
    { 49, "StopMedia", 1, 1, {Txt}, 0},
    { 27, "MCICommand", 1, 1, {Txt}, 0},
    { 34, "PlayTone", 1, 1, {Num}, 0},
    { 47, "SoundBuzzer", 0, 0, {}, 0},
    {114, "SystemSound", 1, 1, {Txt}, 0},
    { 61, "GetVolume", 2, 2, {Txt, Var}, 0},
    { 60, "SetVolume", 2, 2, {Txt, Num}, 0},

    // Files and folders
    {  8, "FileCopy", 2, 2, {Txt, Txt}, F::Restricted},
    { 10, "FileErase", 1, 1, {Txt}, F::Restricted},
    {202, "FileSize", 2, 2, {Txt, Var}, 0},
    { 11, "FileExists", 2, 2, {Txt, Var}, 0},
    {190, "FolderExists", 2, 2, {Txt, Var}, 0},
    {105, "CreateFolder", 1, 1, {Txt}, F::Restricted},
    {130, "RemoveFolder", 1, 1, {Txt}, F::Restricted},
    {117, "ExtractFile", 2, 2, {Pub, Txt}, F::Restricted},
    {189, "FileList", 3, 3, {Txt, Txt, Var}, 0},
    { 13, "FileRead", 3, 3, {Dat, Num, Var}, F::Restricted},
    { 15, "FileWrite", 3, 3, {Dat, Num, Txt}, F::Restricted},
    { 12, "FileInsLine", 2, 2, {Dat, Num}, F::Restricted},
    {  9, "FileDelLine", 2, 2, {Dat, Num}, F::Restricted},
    { 14, "FileLen", 2, 2, {Dat, Var}, 0},
    {196, "FileToVar", 2, 2, {Dat, Var}, 0},
    { 76, "ExtractFilePath", 2, 2, {Txt, Var}, 0},
    { 77, "ExtractFileName", 2, 2, {Txt, Var}, 0},
    { 78, "ExtractFileExt", 2, 2, {Txt, Var}, 0},
    { 79, "ExtractFileDrive", 2, 2, {Txt, Var}, 0},
    {191, "ChangeFileExt", 3, 3, {Txt, Txt, Var}, 0},

    // The registry
    {112, "RegistryRead", 3, 3, {Txt, Txt, Var}, F::Restricted},
    {113, "RegistryWrite", 3, 3, {Txt, Txt, Txt}, F::Restricted},

    // Printing
    { 39, "PrintPage", 1, 2, {Txt, Txt}, 0},
    { 38, "PrintImageFile", 2, 2, {Pub, Num}, 0},
    {133, "PrintImageFileWH", 3, 3, {Pub, Num, Num}, 0},
    { 41, "PrintTextFile", 3, 3, {Msg, Msg, Pub}, 0},
    { 37, "PrintDataFile", 3, 3, {Msg, Msg, Pub}, 0},
    {143, "SetPrinterOrientation", 1, 1, {Txt}, 0},
    { 40, "PrintSetup", 1, 1, {Var}, 0},

    // Strings
    { 51, "StrIns", 4, 4, {Txt, Txt, Num, Var}, 0},
    { 50, "StrDel", 4, 4, {Txt, Num, Num, Var}, 0},
    { 52, "StrLen", 2, 2, {Txt, Var}, 0},
    { 53, "SubStr", 4, 4, {Txt, Num, Num, Var}, 0},
    { 44, "SearchStr", 3, 4, {Txt, Txt, Var, Txt}, 0},
    { 57, "StrUpper", 2, 2, {Txt, Var}, 0},
    { 58, "StrLower", 2, 2, {Txt, Var}, 0},
    { 59, "StrReplace", 4, 5, {Txt, Txt, Txt, Var, Txt}, 0},
    {120, "StrParse", 4, 4, {Txt, Txt, Var, Var}, 0},

    // Page objects (any family)
    { 62, "ShowObject", 3, 3, {Obj, Num, Num}, 0},
    { 63, "HideObject", 3, 3, {Obj, Num, Num}, 0},
    { 65, "EnableObject", 1, 1, {Obj}, 0},
    { 64, "DisableObject", 1, 1, {Obj}, 0},
    { 66, "GetObjectInfo", 3, 3, {Obj, Txt, Var}, 0},
    { 67, "MoveObject", 3, 3, {Obj, Num, Num}, 0},
    {164, "MoveObjectAlongPath", 4, 5, {Obj, Txt, Txt, Txt, Txt}, 0},
    {165, "StopMovingObject", 1, 1, {Obj}, 0},
    { 68, "SizeObject", 3, 3, {Obj, Num, Num}, 0},
    {124, "ObjectToFront", 1, 1, {Obj}, 0},
    {125, "ObjectToBack", 1, 1, {Obj}, 0},
    {107, "FocusObject", 1, 1, {Obj}, 0},
    { 69, "RefreshObject", 1, 1, {Obj}, 0},
    {108, "GetObjectHandle", 2, 2, {Obj, Var}, 0},
    {156, "SetObjectFill", 4, 4, {Obj, Txt, Txt, Txt}, 0},
    {157, "SetObjectLine", 4, 4, {Obj, Txt, Txt, Txt}, 0},
    {158, "SetObjectFont", 5, 6, {Obj, Txt, Txt, Txt, Txt, Txt}, 0},
    {159, "SetObjectCaption", 2, 2, {Obj, Txt}, 0},
    {160, "SetObjectFileName", 2, 2, {Obj, Pub}, 0},

    // Page objects of one family: animated images, media players, timers, list boxes, track bars,
// browsers, articles, pictures, Flash movies
    { 87, "GIFPlay", 2, 2, {Obj, Num}, 0},
    { 88, "GIFStop", 1, 1, {Obj}, 0},
    {101, "MediaPlayerPlay", 1, 1, {Obj}, 0},
    {102, "MediaPlayerStop", 1, 1, {Obj}, 0},
    {103, "MediaPlayerPause", 1, 1, {Obj}, 0},
    {104, "MediaPlayerRewind", 1, 1, {Obj}, 0},
    { 89, "TimerStart", 2, 2, {Obj, Num}, 0},
    { 90, "TimerStop", 1, 1, {Obj}, 0},
    { 91, "ListBoxGetItem", 3, 3, {Obj, Num, Var}, 0},
    { 92, "ListBoxAddItem", 3, 3, {Obj, Num, Txt}, 0},
    { 98, "ListBoxMoveItem", 3, 3, {Obj, Num, Num}, 0},
    { 93, "ListBoxDeleteItem", 2, 2, {Obj, Num}, 0},
    { 94, "ListBoxChangeItem", 3, 3, {Obj, Num, Txt}, 0},
    { 95, "ListBoxSize", 2, 2, {Obj, Var}, 0},
    { 96, "ListBoxFindItem", 3, 3, {Obj, Txt, Var}, 0},
    { 97, "ListBoxSort", 1, 2, {Obj, Txt}, 0},
    { 99, "TrackBarSetMin", 2, 2, {Obj, Num}, 0},
    {100, "TrackBarSetMax", 2, 2, {Obj, Num}, 0},
    { 80, "BrowserGoTo", 2, 2, {Obj, Pub}, 0},
    { 81, "BrowserBack", 1, 1, {Obj}, 0},
    { 82, "BrowserForward", 1, 1, {Obj}, 0},
    { 83, "BrowserHome", 1, 1, {Obj}, 0},
    { 84, "BrowserSearch", 1, 1, {Obj}, 0},
    { 85, "BrowserPrint", 1, 2, {Obj, Txt}, 0},
    { 86, "BrowserStop", 1, 1, {Obj}, 0},
    {132, "BrowserExport", 2, 2, {Obj, Var}, 0},
    {163, "BrowserFind", 1, 1, {Obj}, 0},
    {187, "BrowserLoadFromStr", 2, 2, {Obj, Txt}, 0},
    {199, "BrowserExecScript", 3, 3, {Obj, Txt, Txt}, 0},
    {200, "BrowserGetElement", 3, 3, {Obj, Txt, Var}, 0},
    {201, "BrowserSetElement", 3, 3, {Obj, Txt, Txt}, 0},
    {116, "ArticleJumpTo", 2, 2, {Obj, Txt}, 0},
    {122, "PictureMagnify", 2, 2, {Obj, Num}, 0},
    {138, "FlashPlay", 2, 2, {Obj, Txt}, 0},
    {180, "FlashPause", 1, 1, {Obj}, 0},
    {139, "FlashStop", 1, 1, {Obj}, 0},
    {140, "FlashRewind", 1, 1, {Obj}, 0},
    {141, "FlashGotoFrame", 2, 2, {Obj, Num}, 0},
    {170, "FlashForward", 1, 1, {Obj}, 0},
    {171, "FlashBack", 1, 1, {Obj}, 0},
    {172, "FlashGetVar", 3, 3, {Obj, Txt, Var}, 0},
    {173, "FlashSetVar", 3, 3, {Obj, Txt, Txt}, 0},

    // Menu items
    {181, "ShowMenuItem", 1, 1, {Itm}, 0},
    {182, "HideMenuItem", 1, 1, {Itm}, 0},
    {183, "EnableMenuItem", 1, 1, {Itm}, 0},
    {184, "DisableMenuItem", 1, 1, {Itm}, 0},

    // Internet and mail
    {174, "CheckInternetConnection", 1, 1, {Var}, 0},
    {175, "ConnectToInternet", 1, 1, {Var}, 0},
    {176, "DisconnectFromInternet", 0, 0, {}, 0},
    { 25, "InternetLink", 1, 1, {Txt}, 0},
    {115, "SendMail", 5, 6, {Txt, Txt, Msg, Msg, Txt, Txt}, F::Restricted},
    {177, "DownloadFile", 3, 3, {Txt, Txt, Txt}, 0},
    {178, "InternetFileExists", 2, 3, {Txt, Var, Txt}, 0},
    {179, "InternetFileSize", 2, 3, {Txt, Var, Txt}, 0},
    {197, "InternetPost", 3, 4, {Txt, Txt, Var, Txt}, 0},
    {198, "InternetGet", 3, 3, {Txt, Var, Txt}, 0},

    // Other programs and their windows
    {129, "Run", 3, 5, {Txt, Txt, Txt, Txt, Var}, F::Restricted},
    {154, "RunInRectangle", 6, 6, {Obj, Txt, Txt, Txt, Txt, Var}, F::Restricted},
    {144, "CloseApp", 2, 2, {Txt, Txt}, 0},
    {145, "IsAppRunning", 2, 2, {Txt, Var}, 0},
    { 45, "SendKeys", 2, 2, {Txt, Txt}, F::Restricted},
    {146, "SendMenuCommand", 2, 2, {Txt, Txt}, 0},
    {147, "DropFile", 2, 2, {Txt, Txt}, 0},
    {148, "SetWindowPos", 5, 5, {Txt, Num, Num, Num, Num}, 0},
    {149, "GetWindowPos", 5, 5, {Txt, Var, Var, Var, Var}, 0},
    {150, "BringAppToFront", 1, 1, {Txt}, 0},
    {151, "SendAppToBack", 1, 1, {Txt}, 0},
    {152, "DisableApp", 1, 1, {Txt}, 0},
    {153, "EnableApp", 1, 1, {Txt}, 0},
    {137, "RunTavrin", 2, 2, {Txt, Txt}, F::Restricted},
    {  6, "ExecuteAddOn", 2, 2, {Txt, Txt}, F::Restricted},
    {  5, "DOSCommand", 3, 3, {Txt, Txt, Txt}, F::Restricted},

    // Floating windows
    { 24, "ImageWindow", 4, 4, {Msg, Num, Num, Pub}, 0},
    { 55, "TextWindow", 7, 7, {Msg, Num, Num, Num, Num, Pub, Txt}, 0},
    {  3, "CloseWindow", 1, 1, {Txt}, 0},
    {135, "CustomWindow", 5, 5, {Msg, Num, Num, Obj, Txt}, 0},
    {136, "CloseCustomWindow", 1, 1, {Obj}, 0},

    // Control flow
    { 23, "If", 3, 3, {Val, Txt, Val}, F::OpensIf},
    {167, "IfEx", 1, 1, {Txt}, F::Raw | F::OpensIf},
    { 56, "While", 3, 3, {Val, Txt, Val}, F::OpensWhile},
    {155, "WhileEx", 1, 1, {Txt}, F::Raw | F::OpensWhile},
    {169, "ExitWhile", 0, 0, {}, 0},
    {123, "Loop", 3, 3, {Num, Num, Var}, F::OpensLoop},
    {168, "ExitLoop", 0, 0, {}, 0},
    { 22, "GotoLine", 1, 1, {Val}, 0},
    { 70, "Call", 1, 1, {Txt}, F::Raw | F::ExtraParams},
    {118, "GoSub", 1, 1, {Txt}, 0},
    {119, "Return", 0, 0, {}, 0},

    // Utilities
    {127, "SetMousePos", 2, 2, {Num, Num}, 0},
    {131, "GetMousePos", 2, 2, {Var, Var}, 0},
    {128, "ClickMouse", 0, 0, {}, F::Restricted},
    { 26, "Math", 3, 3, {Num, Num, Var}, F::Raw},
    { 42, "Random", 2, 2, {Num, Var}, 0},
    {185, "DateToNum", 3, 3, {Txt, Txt, Var}, 0},
    {186, "NumToDate", 3, 3, {Num, Txt, Var}, 0},
    {  4, "Delay", 1, 1, {Num}, 0},
    { 54, "SystemInfo", 2, 2, {Txt, Var}, 0},
    {134, "Suspend", 1, 1, {Txt}, F::Restricted},
    {166, "ShowErrors", 1, 1, {Txt}, 0},
    {192, "LoadIcon", 2, 2, {Pub, Txt}, 0},
    {188, "DebugBreakPoint", 1, 1, {Txt}, 0},

    // Variables
    { 46, "SetVar", 2, 2, {Var, Val}, F::Raw},
    {142, "DefineVar", 5, 5, {Var, Txt, Txt, Txt, Val}, F::Raw},
    { 73, "SaveVariables", 1, 1, {Txt}, F::Restricted},
    { 74, "LoadVariables", 1, 1, {Txt}, 0},
    { 75, "ClearVariables", 0, 1, {Var}, 0},
    {121, "DeleteArray", 2, 2, {Var, Num}, 0},
    {194, "GetArrayInfo", 4, 4, {Var, Var, Var, Var}, 0},
};
// clang-format on

static_assert(std::size(kBuiltinActions) == 201);

}  // namespace

// Returns the whole constant table as a span over static storage, so callers may keep it as long
// as they like. Row order is the registration order that the command-name list follows. The
// static_assert above holds the length at 201.
std::span<const BuiltinActionRow> builtinActionTable()
{
    // The array converts to a span of its full length with no copy.
    return kBuiltinActions;
}

}  // namespace tavrin
