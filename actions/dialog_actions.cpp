// AlertBox ... HelpTopic: the message and dialog actions. They build the
// dialog request from their parameters and the publication's dialog settings,
// hand it to the one dialog door (DialogServices -> DialogHost) and write what
// came back. They never touch [LastError] except HelpTopic, which (a mend)
// reports a help file that nothing on this desktop can show instead of
// failing silently.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "actions/action_families.h"
#include "actions/file_action_services.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "language/dialog_services.h"
#include "platform/path_resolver.h"
#include "startup/container_library.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

// With the null dialog services every dialog counts as cancelled; the
// actions still write their cancel results.
const DialogServices& dialogs(ActionCall& call)
{
    return *call.services.dialogs;
}

// The button list: captions separated by "|", taken literally, at most 50;
// an empty list has no buttons.
QStringList buttonList(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('|')).mid(0, 50);
}

// A folder the host understands: publication names go through the resolver
// when there is one.
QString hostFolder(ActionCall& call, const QString& name)
{
    if (name.isEmpty())
        return name;
    if (call.services.fileActions->resolver)
        return call.services.fileActions->resolver->resolve(name);
    return QDir::fromNativeSeparators(name);
}

void alertBoxAction(ActionCall& call)
{
    const DialogServices& d = dialogs(call);
    d.publicationDialog(DialogKind::AlertBox, call.parameter(1), call.parameter(2), {d.text(u"L_OK")}, d.alertBoxImage);
}

void messageBoxAction(ActionCall& call)
{
    const DialogServices& d = dialogs(call);
    const int answer = d.publicationDialog(DialogKind::MessageBox, call.parameter(1), call.parameter(2),
                                           buttonList(call.parameter(3)), d.msgBoxImage);
    call.variables().assignVariable(call.parameter(4), QString::number(answer));
}

void inputBoxAction(ActionCall& call)
{
    const DialogServices& d = dialogs(call);
    DialogRequest r;
    r.kind = DialogKind::InputBox;
    r.title = call.parameter(1);
    r.text = call.parameter(2);
    r.initialText = variableValue(call.variables(), call.parameter(3));
    r.buttons = {d.text(u"L_OK"), d.text(u"L_CANCEL")};
    r.defaultButton = 1;
    const DialogResult answer = d.show(r);
    call.variables().assignVariable(call.parameter(3), answer.cancelled ? QString() : answer.text);
}

void fileOpenBoxAction(ActionCall& call)
{
    DialogRequest r;
    r.kind = DialogKind::FileOpenBox;
    r.title = call.parameter(1);
    r.filter = call.parameter(2);
    r.nameFilters = convertFileFilter(r.filter);
    r.folder = hostFolder(call, call.parameter(3));
    r.multiple = call.parameter(5).contains(QLatin1String("MULTIPLE"), Qt::CaseInsensitive);
    const DialogResult answer = dialogs(call).show(r);
    QString value;
    if (!answer.cancelled) {
        value = answer.paths.isEmpty() ? answer.text : answer.paths.join(QLatin1Char(';'));
        // A single-file box returns one file whatever the host said.
        if (!r.multiple && !answer.paths.isEmpty())
            value = answer.paths.first();
    }
    call.variables().assignVariable(call.parameter(4), value);
}

void fileSaveBoxAction(ActionCall& call)
{
    DialogRequest r;
    r.kind = DialogKind::FileSaveBox;
    r.title = call.parameter(1);
    r.filter = call.parameter(2);
    r.nameFilters = convertFileFilter(r.filter);
    const QString given = call.parameter(3);
    if (!given.isEmpty()) {
        // An existing folder (a pattern is judged by its folder part) opens
        // with no name preset; otherwise the name part is preset in the
        // folder part.
        const bool pattern = given.contains(QLatin1Char('*')) || given.contains(QLatin1Char('?'));
        const QString judged = pattern ? PathResolver::folderPart(given) : given;
        const QString host = hostFolder(call, judged);
        if (!judged.isEmpty() && QFileInfo(host).isDir()) {
            r.folder = host;
        } else {
            r.folder = hostFolder(call, PathResolver::folderPart(given));
            r.initialText = PathResolver::fileNamePart(given);
        }
    }
    const DialogResult answer = dialogs(call).show(r);
    call.variables().assignVariable(call.parameter(4), answer.cancelled ? QString() : answer.text);
}

void folderBoxAction(ActionCall& call)
{
    DialogRequest r;
    r.kind = DialogKind::FolderBox;
    r.title = call.parameter(1);
    QString initial = variableValue(call.variables(), call.parameter(2));
    while (initial.size() > 1 && PathResolver::isSeparator(initial.back()))
        initial.chop(1);
    r.folder = hostFolder(call, initial);
    r.initialText = initial;
    const DialogResult answer = dialogs(call).show(r);
    call.variables().assignVariable(call.parameter(2), answer.cancelled ? QString() : answer.text);
}

// The help file as a host path: a name with variables is used as substituted;
// an embedded file is extracted; a file in or below the publication's folder,
// then the bare name in the publication's folder, then the name itself.
// Empty when nothing is found.
QString findHelpFile(ActionCall& call, const QString& helpFile)
{
    if (helpFile.contains(QLatin1Char('[')))
        return substituteVariables(call.variables(), helpFile, SubstitutionMode::Value);
    if (ContainerLibrary* library = call.services.library) {
        const QString member = library->resolveMemberName(helpFile);
        if (library->findMember(member)) {
            const ObtainResult obtained = library->obtainFile(member);
            if (obtained.errorCode() == 0 && !obtained.path.isEmpty())
                return obtained.path;
        }
    }
    const PathResolver* resolver = call.services.fileActions->resolver
        ? call.services.fileActions->resolver
        : (call.services.library ? &call.services.library->resolver() : nullptr);
    if (resolver) {
        const QString inFolder = resolver->resolve(helpFile);
        if (QFileInfo(inFolder).isFile())
            return inFolder;
        const QString bare = resolver->resolve(PathResolver::fileNamePart(helpFile));
        if (QFileInfo(bare).isFile())
            return bare;
    }
    if (QFileInfo(helpFile).isFile())
        return helpFile;
    return QString();
}

void helpTopicAction(ActionCall& call)
{
    const DialogServices& d = dialogs(call);
    if (d.helpFile.isEmpty())
        return;
    const QString file = findHelpFile(call, d.helpFile);
    if (file.isEmpty())
        return;
    QString error;
    if (!d.help->showHelp(file, call.parameter(1), error))
        call.variables().setLastErrorText(error);
}

}  // namespace

void registerDialogActions(HandlerBinder& bind)
{
    bind("AlertBox", alertBoxAction);
    bind("MessageBox", messageBoxAction);
    bind("InputBox", inputBoxAction);
    bind("FileOpenBox", fileOpenBoxAction);
    bind("FileSaveBox", fileSaveBoxAction);
    bind("FolderBox", folderBoxAction);
    bind("HelpTopic", helpTopicAction);
}

}  // namespace tavrin
