#pragma once
// TextSearch: the find dialog's search (what the original's TFindForm held
// besides its controls). It walks the pages of a scope stage by stage: the
// objects that hold text (captions, rich text, list items, edit fields),
// then the scripts that would open text windows, then those text files;
// it goes to the page of each hit, highlights it and goes on from there on
// Find Next. The dialog itself is one more dialog of the dialog door.
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QTextDocument>

#include <memory>
#include <vector>

#include "hosts/text_search_host.h"

class QTextEdit;
class QWidget;

namespace tavrin {

class Interpreter;
class TTavrinBackground;
class TTavrinObj;
class TTVPage;
class TWorkForm;

class TextSearch final : public TextSearchHost {
public:
    TextSearch(TWorkForm& form, Interpreter& interpreter);
    ~TextSearch() override;

    void find(const QString& scope) override;
    void findFirst(const QString& text, const QString& scope) override;
    void findNext() override;
    void closeDialog() override;

    // For tests: whether the dialog exists, and the search state (the
    // hit: an object's name or a text file's upper-case name, and where).
    bool dialogExists() const { return exists_; }
    int searchPage() const { return searchPage_; }
    QString hitName() const;
    int hitPosition() const { return hitPosition_; }
    int hitLength() const { return hitLength_; }
    QWidget* hitWindow() const { return hitWindow_; }
    // The hit shown last, on the screen: the dialog's next showing keeps
    // clear of it (empty: none).
    QRect keepClear() const { return keepClear_; }

private:
    struct TextFile {
        QString name;  // upper case
        QString line;  // the TextWindow line that shows it
    };
    enum class Scan { Caption, RichText, Links, Items, EditText, Script };
    struct Step {
        Scan scan;
        const char* script = nullptr;  // the property of a Script step
    };

    int shownPage() const;
    void prepare(const QString& scope);
    void showDialog();
    void press(int button, const QString& text);
    void search();
    void resetSearch(bool clearText);
    bool searchStep();
    void startFromScope();
    void advancePage();
    bool searchPageStages(TTavrinBackground& surface);
    bool searchObjects(TTavrinBackground& surface);
    bool searchObject(TTavrinObj& object);
    bool runStep(TTavrinObj& object, const Step& step, bool isHitObject);
    void objectHit(TTavrinObj& object, int position, int length);
    bool findInDocument(const QTextDocument& document, bool isHit);
    void scanScript(const QString& script);
    void scanLinks(const QTextDocument& document);
    bool searchTextFiles();
    void clearHighlight();
    void showHit();
    void flash(QWidget& widget, const QRect& rect);
    static QRect textHitOnScreen(QTextEdit& view, int position, int length);

    TWorkForm& form_;
    Interpreter& interpreter_;
    bool exists_ = false;
    bool showing_ = false;
    QString editText_;     // the dialog's field
    QString searchText_;   // upper case
    QString scopeText_;
    int scopeMode_ = 0;
    QStringList scopeList_;
    int listPosition_ = 1;
    int searchPage_ = -1;
    QPointer<TTVPage> searchPageWidget_;  // the page searchPage_ named (a switch of publication frees it)
    int pageStage_ = 0;
    int objectStep_ = 1;
    QPointer<TTavrinObj> hitObject_;
    QString hitFile_;
    QPointer<QWidget> hitWindow_;
    int hitPosition_ = -1;
    int hitLength_ = 0;
    int status_ = 0;
    bool continuing_ = false;  // this step goes on from an earlier hit
    bool passing_ = false;     // objects before the hit object are passed over
    std::vector<TextFile> textFiles_;
    int textFilePosition_ = 0;
    QTextDocument loader_;
    QRect keepClear_;
};

}  // namespace tavrin
