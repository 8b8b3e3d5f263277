/*
 * Drives a publication's Find dialog: it walks pages, the objects on them and the text files their
 * scripts would open, looking for the upper-cased search text. It stops at each hit so that Find
 * Next can resume just after it. The walk is a resumable state kept in members: searchPage_ is the
 * page under way, pageStage_ the stage on it, objectStep_ the step within an object taken from
 * stepsOf, and hitObject_, hitFile_ and hitPosition_ say where the last hit lay. searchStep runs
 * that state until a hit or the end, showHit then selects or flashes the hit, and resetSearch
 * sends everything back to the start. Scripts met on the way are only parsed to collect TextWindow
 * files, and those are searched after the rest of each page.
 */
#include "search/text_search.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <exception>
#include <map>

#include "description/object_properties.h"
#include "hosts/busy_pointer.h"
#include "dialogs/qt_popup_host.h"
#include "language/interpreter.h"
#include "language/parsed_script.h"
#include "objects/article.h"
#include "objects/combo_box.h"
#include "objects/edit_field.h"
#include "objects/list_box.h"
#include "objects/tavrin_button.h"
#include "objects/text_object.h"
#include "objects/text_support.h"
#include "richtext/text_search.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "window/dialog_setup.h"
#include "window/page_list.h"
#include "window/work_form.h"

namespace tavrin {

namespace {

namespace P = property;

// What is searched in an object of each kind, in step order: its text
// steps, then the scripts scanned for the text windows they would open.
using Steps = std::vector<std::pair<int, const char*>>;  // (scan, script property)
// searchObject casts these values to Scan, and runStep switches on that.
constexpr int kCaption = 0, kRichText = 1, kLinks = 2, kItems = 3, kEditText = 4, kScript = 5;

// The table is built once; a type it does not list gets an empty step list and is never searched.
const Steps& stepsOf(ObjectType type)
{
    static const std::map<ObjectType, Steps> table = {
        {ObjectType::PushButton,
         {{kCaption, nullptr}, {kScript, P::ClickAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction},
          {kScript, P::RClickAction}}},
        {ObjectType::CheckBox,
         {{kCaption, nullptr}, {kScript, P::ClickAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction}}},
        {ObjectType::RadioButton,
         {{kCaption, nullptr}, {kScript, P::ClickAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction}}},
        {ObjectType::Text,
         {{kRichText, nullptr}, {kLinks, nullptr}, {kScript, P::EnterAction}, {kScript, P::ExitAction},
          {kScript, P::DropAction}}},
        {ObjectType::Article,
         {{kRichText, nullptr}, {kLinks, nullptr}, {kScript, P::EnterAction}, {kScript, P::ExitAction}}},
        {ObjectType::LinkedArticle,
         {{kRichText, nullptr}, {kLinks, nullptr}, {kScript, P::EnterAction}, {kScript, P::ExitAction}}},
        {ObjectType::Picture,
         {{kScript, P::ClickAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction}, {kScript, P::RClickAction}}},
        {ObjectType::ListBox,
         {{kItems, nullptr}, {kScript, P::ChangeAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction}}},
        {ObjectType::ComboBox,
         {{kItems, nullptr}, {kScript, P::ChangeAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction}}},
        {ObjectType::EditField,
         {{kEditText, nullptr}, {kScript, P::ChangeAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction}}},
        {ObjectType::WebBrowser,
         {{kScript, P::BeforeAction}, {kScript, P::DownloadBeginAction}, {kScript, P::DownloadCompleteAction},
          {kScript, P::AfterAction}}},
        {ObjectType::TrackBar,
         {{kScript, P::ChangeAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction},
          {kScript, P::ChangingAction}}},
        {ObjectType::Animator, {{kScript, P::ClickAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction}}},
        {ObjectType::MediaPlayer,
         {{kScript, P::ClickAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction}, {kScript, P::DoneAction},
          {kScript, P::CancelAction}, {kScript, P::PlayAction}}},
        {ObjectType::Timer, {{kScript, P::TimerAction}}},
        {ObjectType::Polygon,
         {{kScript, P::ClickAction}, {kScript, P::RClickAction}, {kScript, P::EnterAction}, {kScript, P::ExitAction},
          {kScript, P::DropAction}}},
    };
    // Static, so the reference returned for an unlisted type stays valid.
    static const Steps none;
    const auto it = table.find(type);
    return it == table.end() ? none : it->second;
}

// The page objects directly inside `parent` (a page surface, group or
// container), in z-order from the bottom.
QList<TTavrinObj*> objectsIn(QWidget& parent)
{
    // Children that are not page objects (plain child widgets) are left out.
    QList<TTavrinObj*> objects;
    for (QObject* child : parent.children())
        if (auto* o = dynamic_cast<TTavrinObj*>(child))
            objects.append(o);
    return objects;
}

// Null for other objects, and for a text or article whose control has not been made yet; runStep
// relies on that.
TSpecialWPRichText* richTextOf(TTavrinObj& object)
{
    if (auto* text = dynamic_cast<TTavrinText*>(&object))
        return text->richText();
    if (auto* article = dynamic_cast<TBaseArticle*>(&object))
        return article->richText();
    return nullptr;
}

// The window itself when it is a QTextEdit, otherwise the first QTextEdit below it; null without a
// window.
QTextEdit* textEditIn(QWidget* window)
{
    if (!window)
        return nullptr;
    if (auto* edit = qobject_cast<QTextEdit*>(window))
        return edit;
    return window->findChild<QTextEdit*>();
}

// The hyperlink targets of a document, in order.
QStringList linkTargets(const QTextDocument& document)
{
    QStringList targets;
    const int end = document.characterCount();
    for (int position = 0; position < end; ++position) {
        // Probes every position; hyperlinkAt returns start -1 off a link.
        const richtext::Hyperlink link = richtext::hyperlinkAt(document, position);
        if (link.start < 0)
            continue;
        targets.append(link.target);
        // Jumping to the link's end reports each link once, even though every position inside it
        // would find the same link.
        position = std::max(position, link.end);
    }
    return targets;
}

}  // namespace

TextSearch::TextSearch(TWorkForm& form, Interpreter& interpreter) : form_(form), interpreter_(interpreter)
{
    // loader_ is the reusable document into which text files that are not open in a window are
    // loaded.
    TSpecialWPRichText::prepareDocument(loader_);
}

TextSearch::~TextSearch() = default;

int TextSearch::shownPage() const
{
    // -1 when the form has no page list.
    return form_.pageList() ? form_.pageList()->pageIndex() : -1;
}

QString TextSearch::hitName() const
{
    if (hitObject_)
        return hitObject_->name();
    // Without a hit object this is the file of the last hit, or empty when there was no hit.
    return hitFile_;
}

void TextSearch::prepare(const QString& scope)
{
    // Only the first call after the dialog was closed restores a minimised form and clears the
    // search; later calls keep the search under way.
    if (!exists_) {
        if (form_.isMinimized())
            form_.showNormal();
        exists_ = true;
        resetSearch(true);
    }
    scopeText_ = scope;
    // The field starts out with the last searched text, which is upper-cased.
    editText_ = searchText_;
}

void TextSearch::find(const QString& scope)
{
    try {
        prepare(scope);
    } catch (const std::exception& e) {
        interpreter_.services().dialogs->exceptionReport(QString::fromLocal8Bit(e.what()));
        return;
    }
    showDialog();
}

void TextSearch::findFirst(const QString& text, const QString& scope)
{
    try {
        prepare(scope);
    } catch (const std::exception& e) {
        interpreter_.services().dialogs->exceptionReport(QString::fromLocal8Bit(e.what()));
        return;
    }
    editText_ = text;
    // Button 1 is Find First, so the search starts afresh with this text.
    press(1, text);
}

void TextSearch::findNext()
{
    // Before the dialog was prepared, Find Next does nothing.
    if (exists_)
        press(2, editText_);
}

void TextSearch::closeDialog()
{
    if (!exists_)
        return;
    // The highlight is cleared first, since clearHighlight needs the hit members that resetSearch
    // empties.
    clearHighlight();
    exists_ = false;
    resetSearch(true);
    keepClear_ = QRect();
    scopeText_.clear();
    editText_.clear();
}

// The dialog stays until Close (or Escape, or nobody answers): each press
// of Find First or Find Next searches and shows it again. A Find while it
// is shown only prepares it anew.
void TextSearch::showDialog()
{
    // A call made while the loop below runs returns at once, so only one dialog loop exists.
    if (showing_)
        return;
    showing_ = true;
    const DialogServices& dialogs = *interpreter_.services().dialogs;
    // A press that closes the dialog (closeDialog clears exists_) ends the loop.
    while (exists_) {
        DialogRequest request;
        request.kind = DialogKind::Find;
        request.title = dialogs.text(u"L_FINDTITLE");
        request.text = dialogs.text(u"L_FINDPROMPT");
        request.buttons = {dialogs.text(u"L_FINDFIRST"), dialogs.text(u"L_FINDNEXT"), dialogs.text(u"L_CLOSE")};
        request.defaultButton = 1;
        request.initialText = editText_;
        // searchPage_ is set only while a search is under way.
        request.searching = searchPage_ != -1;
        // keepClear_ holds the hit's rectangle in screen coordinates, as set by showHit.
        request.keepClear = keepClear_;
        const DialogResult answer = dialogs.show(request);
        // Close, cancel or any unknown answer ends the loop but keeps the search state, so
        // findNext can still go on.
        if (answer.cancelled || answer.button < 1 || answer.button > 2)
            break;
        editText_ = answer.text;
        press(answer.button, answer.text);
    }
    showing_ = false;
}

// One press of Find First (1) or Find Next (2).
void TextSearch::press(int button, const QString& text)
{
    editText_ = text;
    // Find First clears the highlight and every position but keeps the search text; Find Next goes
    // on from the last hit.
    if (button == 1) {
        clearHighlight();
        resetSearch(false);
    }
    search();
}

void TextSearch::search()
{
    keepClear_ = QRect();
    // All comparisons are made on upper-cased texts; findText itself ignores case by default.
    searchText_ = editText_.toUpper();
    searchStep();
    form_.restartIdleTimer();
}

void TextSearch::resetSearch(bool clearText)
{
    hitObject_.clear();
    hitFile_.clear();
    searchPage_ = -1;
    searchPageWidget_.clear();
    hitWindow_.clear();
    objectStep_ = 1;
    hitPosition_ = -1;
    hitLength_ = 0;
    pageStage_ = 0;
    scopeList_.clear();
    listPosition_ = 1;
    textFilePosition_ = 0;
    textFiles_.clear();
    if (clearText)
        searchText_.clear();
}

bool TextSearch::searchStep()
{
    // 0 means no error so far; advancePage sets 1 for a page that does not exist, and a caught
    // exception sets 2.
    status_ = 0;
    // A page that went away (another publication, a page list rebuilt)
    // ends the search under way instead of searching what took its place.
    if (searchPage_ != -1 && (!searchPageWidget_ || !form_.pageList() ||
                              form_.pageList()->pageAt(searchPage_) != searchPageWidget_.data()))
        resetSearch(false);
    // With a hit object, the object walk first passes over every object up to that one; passing_
    // is cleared once it is reached.
    continuing_ = hitObject_ != nullptr;
    passing_ = continuing_;
    bool hit = false;
    try {
        BusyScope busy(&form_);
        // Cleared before searching, so an old highlight does not stay after a failed search.
        clearHighlight();
        // An empty text matches nothing (rather than matching everywhere
        // without moving on).
        if (!searchText_.isEmpty()) {
            // A fresh search reads the scope first.
            if (searchPage_ == -1)
                startFromScope();
            for (;;) {
                // Stage 0 means no page is under way: the next page is taken and its stages start
                // at the first one.
                if (searchPage_ == -1 || pageStage_ == 0) {
                    advancePage();
                    pageStage_ = 1;
                    objectStep_ = 1;
                    // The scope has ended, or a named page does not exist.
                    if (searchPage_ == -1 || status_ != 0)
                        break;
                }
                TTVPage* page = form_.pageList()->pageAt(searchPage_);
                if (!page)
                    break;
                // A page never shown may not have been told its size yet
                // (a hidden widget gets its resize event when shown, and a
                // window never shown sends none to its pages); its
                // objects' place on it is judged on the size every page
                // has, the page list's.
                TTVPageList* list = form_.pageList();
                if (page->size() != list->size())
                    page->setGeometry(list->rect());
                if (page->surface()->size() != page->size())
                    page->surface()->setGeometry(page->rect());
                // Resumes at pageStage_ and objectStep_, so Find Next carries on where the last
                // hit was.
                if (searchPageStages(*page->surface())) {
                    hit = true;
                    break;
                }
                if (status_ != 0)
                    break;
                pageStage_ = 0;  // finished: the next page
            }
        }
    } catch (const std::exception& e) {
        // After an exception, the not-found message below is skipped.
        status_ = 2;
        interpreter_.services().dialogs->exceptionReport(QString::fromLocal8Bit(e.what()));
    }
    if (hit) {
        // The page change may be refused (its scripts); the search stays
        // under way, with nothing highlighted.
        if (searchPage_ != shownPage())
            form_.gotoPage(searchPage_, true);
        // The hit is shown only when its page really is shown now.
        if (searchPage_ == shownPage())
            showHit();
        return true;
    }
    // A search that ends without a hit starts again from the beginning of the scope next time.
    resetSearch(false);
    searchText_ = editText_.toUpper();
    // The not-found message is for an end reached normally; a missing page has set the last error
    // text instead.
    if (status_ == 0) {
        const DialogServices& dialogs = *interpreter_.services().dialogs;
        dialogs.publicationDialog(DialogKind::Publication, dialogs.text(u"L_FINDTITLE"), dialogs.text(u"L_FINDERROR"),
                                  {dialogs.text(u"L_OK")}, dialogs.alertBoxImage);
    }
    return false;
}

void TextSearch::startFromScope()
{
    const QString scope = scopeText_.trimmed();
    listPosition_ = 1;
    // An empty scope or CURRENT searches the current page by name; ALL searches every page;
    // anything else is a list of page names separated by "|", so "Intro|Quiz" searches those two
    // in that order.
    if (scope.isEmpty() || scope.compare(QLatin1String("CURRENT"), Qt::CaseInsensitive) == 0) {
        scopeMode_ = 0;
        TTVPage* current = form_.pageList() ? form_.pageList()->pageAt(form_.pageList()->pageIndex()) : nullptr;
        // Without a current page the list holds an empty name, which advancePage takes as the end.
        scopeList_ = QStringList{current ? current->name() : QString()};
    } else if (scope.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0) {
        scopeMode_ = 1;
        scopeList_.clear();
    } else {
        scopeMode_ = 2;
        scopeList_ = scopeText_.split(QLatin1Char('|'));
    }
    searchPage_ = -1;
    pageStage_ = 0;
}

void TextSearch::advancePage()
{
    TTVPageList* pages = form_.pageList();
    const int count = pages ? pages->pageCount() : 0;
    if (scopeMode_ == 1) {
        // Page 0, the master page, is searched with the pages that show it.
        searchPage_ = searchPage_ == -1 ? 1 : searchPage_ + 1;
        // Passing the last page ends the scope.
        if (searchPage_ >= count)
            searchPage_ = -1;
    } else {
        // listPosition_ counts from 1; value() gives an empty name past the end of the list, which
        // ends the search.
        const QString name = scopeList_.value(listPosition_ - 1).trimmed();
        ++listPosition_;
        if (name.isEmpty()) {
            searchPage_ = -1;
        } else {
            const int index = pages ? pages->findPage(name) : -1;
            // A name that is not found, or that names page 0, stops the search with status 1 and
            // an error text.
            if (index < 1) {
                status_ = 1;
                searchPage_ = -1;
                interpreter_.services().variables->setLastErrorText(
                    QStringLiteral("\"%1\"||This page does not exist.").arg(name));
            } else {
                searchPage_ = index;
            }
        }
    }
    // Kept so that searchStep can tell whether the page at that index was replaced meanwhile.
    searchPageWidget_ = searchPage_ >= 1 && pages ? pages->pageAt(searchPage_) : nullptr;
}

bool TextSearch::searchPageStages(TTavrinBackground& surface)
{
    // Stage 1 is the objects, 2 and 3 are the page's enter and exit scripts, and 4 is the
    // collected text files; after 4 the loop ends.
    while (pageStage_ >= 1 && pageStage_ <= 4) {
        switch (pageStage_) {
        case 1:
            // On a hit, pageStage_ and objectStep_ stay where they are, so the next step resumes
            // inside this object.
            if (searchObjects(surface))
                return true;
            // A hit object that is gone or hidden now passes over no more.
            passing_ = false;
            break;
        // Page scripts never hit; they only add text files.
        case 2: scanScript(surface.enterAction); break;
        case 3: scanScript(surface.exitAction); break;
        case 4:
            // Files come last, so every script on the page has added its own first.
            if (searchTextFiles())
                return true;
            break;
        }
        if (status_ != 0)
            return false;
        ++pageStage_;
        // Each stage starts its objects at the first step.
        objectStep_ = 1;
    }
    return false;
}

bool TextSearch::searchObjects(TTavrinBackground& surface)
{
    QList<TTavrinObj*> objects;
    TTVPageList* pages = form_.pageList();
    TTavrinBackground* master = pages ? pages->masterSurface() : nullptr;
    // Objects of the master page come first, below the page's own ones, unless this surface is the
    // master itself.
    if (surface.showMasterPage && master && master != &surface)
        objects += objectsIn(*master);
    objects += objectsIn(surface);
    for (TTavrinObj* o : objects) {
        // Earlier objects' searching (such as page notices) may destroy an object; a destroyed one
        // is skipped.
        QPointer<TTavrinObj> held(o);
        if (held && searchObject(*held))
            return true;
    }
    return false;
}

bool TextSearch::searchObject(TTavrinObj& object)
{
    if (!object.visibleState() || !object.isInVisiblePageArea())
        return false;
    const ObjectType type = object.objType();
    if (type == ObjectType::Group || type == ObjectType::Container) {
        // Container scripts are scanned only when the walk is not passing over objects already
        // searched.
        if (type == ObjectType::Container && !passing_) {
            scanScript(object.text(P::SizeAction));
            scanScript(object.text(P::EnterAction));
            scanScript(object.text(P::ExitAction));
        }
        // Members are searched in the same order, recursively, and they resume just as top-level
        // objects do.
        for (TTavrinObj* member : objectsIn(object)) {
            QPointer<TTavrinObj> held(member);
            if (held && searchObject(*held))
                return true;
        }
        return false;
    }
    bool isHitObject = false;
    if (passing_) {
        // Objects before the hit object were already searched.
        if (&object != hitObject_.data())
            return false;
        passing_ = false;
        isHitObject = true;
        // A hit that covered the whole object passes over the object too.
        if (hitPosition_ == -1) {
            objectStep_ = 1;
            return false;
        }
    } else {
        // A new object starts at its first step with no earlier hit position.
        objectStep_ = 1;
        hitPosition_ = -1;
    }
    const Steps& steps = stepsOf(type);
    // objectStep_ is a member, so a resumed search goes on with the step that hit, and runStep
    // uses hitPosition_ to continue after that hit.
    for (; objectStep_ <= int(steps.size()); ++objectStep_) {
        const auto& [scan, script] = steps[size_t(objectStep_ - 1)];
        if (runStep(object, Step{Scan(scan), script}, isHitObject))
            return true;
        if (status_ != 0)
            return false;
    }
    // The object is done; the next one starts fresh.
    objectStep_ = 1;
    hitPosition_ = -1;
    return false;
}

void TextSearch::objectHit(TTavrinObj& object, int position, int length)
{
    hitObject_ = &object;
    // The hit is in an object now, so any file or window hit is forgotten.
    hitFile_.clear();
    hitWindow_.clear();
    hitPosition_ = position;
    hitLength_ = length;
}

bool TextSearch::findInDocument(const QTextDocument& document, bool isHit)
{
    // Continuing starts one past the last hit's start: a hit at 12 resumes at 13, so overlapping
    // hits are found too.
    const int from = isHit && hitPosition_ >= 0 ? hitPosition_ + 1 : 0;
    const QTextCursor found = richtext::findText(document, searchText_, from);
    if (found.isNull())
        return false;
    hitPosition_ = found.selectionStart();
    hitLength_ = found.selectionEnd() - found.selectionStart();
    return true;
}

bool TextSearch::runStep(TTavrinObj& object, const Step& step, bool isHitObject)
{
    switch (step.scan) {
    case Scan::Caption: {
        auto* button = dynamic_cast<TTavrinButton*>(&object);
        // A caption hit covers the whole object (position -1), so the next search passes over the
        // object.
        if (button && button->readableCaption().toUpper().contains(searchText_)) {
            objectHit(object, -1, 0);
            return true;
        }
        return false;
    }
    case Scan::RichText:
    case Scan::Links: {
        // A text object is judged by its own text, the other kinds by their TextFile property.
        const bool isText = object.objType() == ObjectType::Text;
        // Without text there is nothing to find or follow: on to the
        // scripts.
        if (isText ? object.txt().isEmpty() : object.text(P::TextFile).trimmed().isEmpty())
            return false;
        // A text on a page that is not shown has no control yet: the page
        // notice makes it, and takes it away again unless the hit is there.
        bool entered = false;
        if (!richTextOf(object)) {
            // The page notice makes the control, so richTextOf can find it below.
            object.notice(ObjectNotice::PageEnter, QString());
            entered = true;
        }
        bool hit = false;
        if (TSpecialWPRichText* view = richTextOf(object)) {
            if (step.scan == Scan::RichText) {
                hit = findInDocument(*view->document(), isHitObject);
                if (hit)
                    objectHit(object, hitPosition_, hitLength_);
            } else {
                // The links step never hits; it only adds the text files their scripts would open.
                scanLinks(*view->document());
            }
        }
        // After a hit the control stays, because showHit selects the hit in it.
        if (entered && !hit)
            object.notice(ObjectNotice::PageLeave, QString());
        return hit;
    }
    case Scan::Items: {
        QStringList items;
        if (auto* list = dynamic_cast<TTavrinListBox*>(&object))
            items = list->items();
        else if (auto* combo = dynamic_cast<TTavrinComboBox*>(&object))
            items = combo->items();
        // For lists, hitPosition_ is an item index: after a hit in item 3 the search resumes at
        // item 4.
        const int from = isHitObject && hitPosition_ >= 0 ? hitPosition_ + 1 : 0;
        for (int i = from; i < items.size(); ++i)
            if (items.at(i).toUpper().contains(searchText_)) {
                objectHit(object, i, 0);
                return true;
            }
        return false;
    }
    case Scan::EditText: {
        auto* edit = dynamic_cast<TTavrinEditField*>(&object);
        if (!edit)
            return false;
        const int from = isHitObject && hitPosition_ >= 0 ? hitPosition_ + 1 : 0;
        // Position and length are those in the upper-cased edit text.
        const qsizetype at = edit->editText().toUpper().indexOf(searchText_, from);
        if (at < 0)
            return false;
        objectHit(object, int(at), int(searchText_.size()));
        return true;
    }
    // Scripts never hit; they only collect files.
    case Scan::Script: scanScript(object.text(step.script)); return false;
    }
    return false;
}

// Every TextWindow line of the script adds its file (variables substituted)
// to the files searched at the end of the page, once per search.
void TextSearch::scanScript(const QString& script)
{
    if (script.isEmpty())
        return;
    const ParsedScript parsed(script);
    // Lines are numbered from 1.
    for (int i = 1; i <= parsed.lineCount(); ++i) {
        const ParsedLine& line = parsed.line(i);
        if (line.form != LineForm::Action || line.command != QLatin1String("TEXTWINDOW"))
            continue;
        // values[5] is the file parameter, which is also where searchTextFiles reads the file
        // name.
        QString file = line.parameters.values[5];
        if (file.contains(QLatin1Char('[')))
            file = substituteFileName(*interpreter_.services().variables, file);
        file = file.trimmed();
        if (file.isEmpty())
            continue;
        // The upper-cased name keeps one entry per file for the whole search; the whole line is
        // kept, so the window can be opened with its other parameters.
        const QString key = file.toUpper();
        const bool known =
            std::any_of(textFiles_.begin(), textFiles_.end(), [&](const TextFile& f) { return f.name == key; });
        if (!known)
            textFiles_.push_back({key, line.text});
    }
}

void TextSearch::scanLinks(const QTextDocument& document)
{
    for (QString target : linkTargets(document)) {
        // Empty targets and targets starting with ":" are not scanned as scripts.
        if (target.isEmpty() || target.startsWith(QLatin1Char(':')))
            continue;
        // The replacement splits the target into lines before it is parsed as a script.
        target.replace(QChar(0x00B6), QLatin1String("\r\n"));
        scanScript(target);
    }
}

bool TextSearch::searchTextFiles()
{
    // Without a dialog setup no open window is found and nothing can be loaded, so each file is
    // searched as an empty document.
    QtPopupHost* popups = form_.dialogSetup() ? &form_.dialogSetup()->popups() : nullptr;
    for (; textFilePosition_ < int(textFiles_.size()); ++textFilePosition_) {
        // A copy, because scanLinks below may append to textFiles_ and reallocate it; files added
        // that way are searched later in this same loop.
        const TextFile entry = textFiles_[size_t(textFilePosition_)];
        const ParsedScript parsed(entry.line);
        const RawParameters& p = parsed.line(1).parameters;
        const VariableStore& variables = *interpreter_.services().variables;
        // The file name is substituted again with the current variable values.
        const QString file = p.values[5].contains(QLatin1Char('[')) ? substituteFileName(variables, p.values[5]).trimmed()
                                                                  : p.values[5].trimmed();
        const QTextDocument* document = nullptr;
        // An open window is searched in its own document; only a file that is not open gets
        // loaded.
        if (QTextEdit* open = textEditIn(popups ? popups->findWindow(file) : nullptr)) {
            document = open->document();
        } else {
            loader_.clear();
            QByteArray bytes;
            // A failed load leaves loader_ empty, and nothing is found in it.
            if (popups && popups->look().loadFile && popups->look().loadFile(file, bytes))
                richtext::loadText(loader_, bytes);
            document = &loader_;
        }
        // Only the file of the last hit resumes after hitPosition_; every other file starts at 0.
        const bool isHitFile = hitFile_.compare(entry.name, Qt::CaseInsensitive) == 0;
        if (!isHitFile)
            hitPosition_ = -1;
        if (findInDocument(*document, isHitFile)) {
            hitObject_.clear();
            hitFile_ = entry.name;
            auto number = [&](int i) {
                bool ok = false;
                // A parameter that is not a number after substitution counts as 0.
                const int n = substituteVariables(variables, p.values[size_t(i)], SubstitutionMode::Value).trimmed().toInt(&ok);
                return ok ? n : 0;
            };
            const QString title = substituteVariables(variables, p.values[0], SubstitutionMode::Value);
            // WORDWRAP is the only option passed on.
            const QString options =
                p.values[6].trimmed().compare(QLatin1String("WORDWRAP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("WORDWRAP")
                                                                                                  : QString();
            interpreter_.services().popups->textWindow(title, number(1), number(2), number(3), number(4), file, options);
            // The window just opened is looked up, so showHit can select the hit in it.
            hitWindow_ = popups ? popups->findWindow(file) : nullptr;
            loader_.clear();
            return true;
        }
        scanLinks(*document);
        loader_.clear();
        if (isHitFile)
            hitFile_.clear();
        // The next file starts from its beginning.
        hitPosition_ = -1;
    }
    return false;
}

void TextSearch::clearHighlight()
{
    // A hit in a text window takes precedence over one in an object.
    if (QTextEdit* window = textEditIn(hitWindow_)) {
        QTextCursor c = window->textCursor();
        c.clearSelection();
        window->setTextCursor(c);
        return;
    }
    TTavrinObj* object = hitObject_.data();
    if (!object)
        return;
    if (TSpecialWPRichText* view = richTextOf(*object)) {
        QTextCursor c = view->textCursor();
        c.clearSelection();
        view->setTextCursor(c);
    } else if (auto* edit = dynamic_cast<TTavrinEditField*>(object)) {
        if (QLineEdit* line = edit->lineEdit()) {
            line->deselect();
            // Moves the cursor to the end without selecting.
            line->end(false);
        } else if (QPlainTextEdit* multi = edit->multiLineEdit()) {
            QTextCursor c = multi->textCursor();
            c.movePosition(QTextCursor::End);
            multi->setTextCursor(c);
        }
    }
}

// From the top-left of the hit's first character to the bottom of its
// last line (across the view when it takes more than one line).
QRect TextSearch::textHitOnScreen(QTextEdit& view, int position, int length)
{
    QTextCursor c(view.document());
    c.setPosition(position);
    const QRect first = view.cursorRect(c);
    // Clamped to the last position, so a hit at the very end still has a valid cursor.
    c.setPosition(std::min(position + length, view.document()->characterCount() - 1));
    const QRect last = view.cursorRect(c);
    QRect hit = first.united(last);
    // A hit on one line gives a rectangle from its first character to its end; a hit spanning
    // lines widens the rectangle to the full viewport width.
    if (last.top() > first.top()) {
        hit.setLeft(0);
        hit.setRight(view.viewport()->width() - 1);
    }
    return QRect(view.viewport()->mapToGlobal(hit.topLeft()), hit.size());
}

void TextSearch::showHit()
{
    if (QTextEdit* window = textEditIn(hitWindow_)) {
        QTextCursor c(window->document());
        c.setPosition(hitPosition_);
        c.setPosition(hitPosition_ + hitLength_, QTextCursor::KeepAnchor);
        window->setTextCursor(c);
        window->ensureCursorVisible();
        window->setFocus();
        keepClear_ = textHitOnScreen(*window, hitPosition_, hitLength_);
        return;
    }
    TTavrinObj* object = hitObject_.data();
    if (!object)
        return;
    if (TSpecialWPRichText* view = richTextOf(*object)) {
        QTextCursor c(view->document());
        c.setPosition(hitPosition_);
        c.setPosition(hitPosition_ + hitLength_, QTextCursor::KeepAnchor);
        view->setTextCursor(c);
        // Only objects other than Text scroll to the hit and take focus.
        if (object->objType() != ObjectType::Text) {
            view->ensureCursorVisible();
            view->setFocus();
        }
        keepClear_ = textHitOnScreen(*view, hitPosition_, hitLength_);
        return;
    }
    QRect rect = object->rect();
    // For hits that are not in a text view, the whole object is kept clear.
    keepClear_ = QRect(object->mapToGlobal(QPoint(0, 0)), object->size());
    if (auto* edit = dynamic_cast<TTavrinEditField*>(object)) {
        if (QLineEdit* line = edit->lineEdit())
            line->setSelection(hitPosition_, hitLength_);
        else if (QPlainTextEdit* multi = edit->multiLineEdit()) {
            QTextCursor c(multi->document());
            c.setPosition(hitPosition_);
            // Clamped to the last position of the edit's document.
            c.setPosition(std::min(hitPosition_ + hitLength_, multi->document()->characterCount() - 1),
                          QTextCursor::KeepAnchor);
            multi->setTextCursor(c);
        }
        return;
    }
    if (auto* list = dynamic_cast<TTavrinListBox*>(object)) {
        if (QListWidget* widget = list->listWidget()) {
            widget->setCurrentRow(hitPosition_);
            const QRect item = widget->visualItemRect(widget->item(hitPosition_));
            // The flash is narrowed to the item's row, in the object's coordinates.
            if (!item.isEmpty())
                rect = QRect(widget->viewport()->mapTo(object, item.topLeft()), item.size());
        }
    } else if (auto* combo = dynamic_cast<TTavrinComboBox*>(object)) {
        if (QComboBox* box = combo->comboBox())
            box->setCurrentIndex(hitPosition_);
    }
    // Reached only for caption, list and combo hits; edit hits returned above.
    flash(*object, rect);
}

namespace {

// Inverts what lies under it.
class InvertOverlay final : public QWidget {
public:
    // Mouse events pass through the overlay to whatever lies below it.
    explicit InvertOverlay(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(rect(), Qt::black);
    }
};

}  // namespace

// The object's rectangle inverted 8 times, 50 ms apart, ending as it began.
// The pauses hold the main thread: nothing of the publication runs and no
// input is handled meanwhile (in the driver the scenario does not go on
// either; the time passes on its clock after the flash).
void TextSearch::flash(QWidget& widget, const QRect& rect)
{
    // The overlay is a child of the widget on the stack, so it goes away when flash returns.
    InvertOverlay overlay(&widget);
    overlay.setGeometry(rect);
    QPointer<QWidget> held(&widget);
    for (int i = 0; i < 8 && held; ++i) {
        // Shown on steps 0, 2, 4 and 6 and hidden on 1, 3, 5 and 7: four flashes, ending hidden;
        // the loop stops early if the widget is destroyed.
        overlay.setVisible(i % 2 == 0);
        // repaint paints at once, since the pause keeps the event loop from doing it.
        widget.repaint(rect);
        interpreter_.services().clock->pause(50);
    }
}

}  // namespace tavrin
