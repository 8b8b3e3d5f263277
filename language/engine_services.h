#pragma once
// The services an action handler reaches: the variable store, the
// publication's files, the interpreter, and the facility interfaces the
// window layer fills in. Later action families add their facility here (one
// pointer each); a null facility means the build or the test has none.
namespace tavrin {

class ContainerLibrary;
struct DialogServices;
struct FileActionServices;
class Interpreter;
class InterpreterHost;
class NavigationHost;
class PopupHost;
class PublicationFiles;
class ScriptDebugLink;
class VariableStore;

struct EngineServices {
    VariableStore* variables = nullptr;
    PublicationFiles* files = nullptr;
    ContainerLibrary* library = nullptr;
    Interpreter* interpreter = nullptr;
    InterpreterHost* host = nullptr;            // never null once the interpreter exists
    ScriptDebugLink* debugger = nullptr;        // null: no debugger link
    FileActionServices* fileActions = nullptr;  // null: current folder, in-memory registry
    NavigationHost* navigation = nullptr;       // null: no window, navigation does nothing
    DialogServices* dialogs = nullptr;          // null: dialogs count as cancelled
    PopupHost* popups = nullptr;                // null: pop-ups count as cancelled, windows do not open
};

}  // namespace tavrin
