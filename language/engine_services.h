#pragma once
// The services an action handler reaches: the variable store, the
// publication's files, the interpreter, and the facility interfaces the
// window layer fills in. Later action families add their facility here (one
// pointer each); a null facility means the build or the test has none.
namespace tavrin {

class ContainerLibrary;
struct FileActionServices;
class Interpreter;
class InterpreterHost;
class NavigationHost;
class PublicationFiles;
class ScriptDebugLink;
class VariableStore;

struct EngineServices {
    VariableStore* variables = nullptr;
    PublicationFiles* files = nullptr;
    ContainerLibrary* library = nullptr;
    Interpreter* interpreter = nullptr;
    InterpreterHost* host = nullptr;        // never null once the interpreter exists
    ScriptDebugLink* debugger = nullptr;    // null: no debugger link
    FileActionServices* fileActions = nullptr;  // null: current folder, in-memory registry
    NavigationHost* navigation = nullptr;       // null: no window, navigation does nothing
};

}  // namespace tavrin
