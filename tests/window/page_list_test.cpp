// The pages and the master page under a mouse routed by Qt: a click given to
// the window at a point reaches the topmost object there, the master page's
// objects standing behind the page's and reachable wherever no object of the
// page lies, as the page's objects are shown, hidden, moved and added.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include "window/page_list.h"

namespace tavrin {
namespace {

// An object stand-in that counts the presses it gets.
class Target : public QWidget {
public:
    Target(QWidget* parent, QRect bounds) : QWidget(parent)
    {
        setGeometry(bounds);
        show();
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class PageListMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(300, 200);
        list_ = new TTVPageList(&window_, nullptr);
        list_->setGeometry(window_.rect());
        list_->addPage(QStringLiteral("master"), 0);
        list_->addPage(QStringLiteral("one"), 1);
        list_->addPage(QStringLiteral("two"), 2);
        list_->pageAt(2)->surface()->showMasterPage = false;
        masterButton_ = new Target(list_->masterSurface(), {200, 160, 80, 25});
        underButton_ = new Target(list_->masterSurface(), {10, 100, 80, 25});
        pageButton_ = new Target(list_->pageAt(1)->surface(), {10, 10, 80, 25});
        overButton_ = new Target(list_->pageAt(1)->surface(), {0, 90, 120, 50});
        window_.show();
        show(1);
    }

    void show(int page)
    {
        list_->arrangeMaster(page);
        list_->setPageIndex(page);
        QCoreApplication::processEvents();
    }

    // Which of the targets a click at `at` (window coordinates) reached.
    Target* clickAt(QPoint at)
    {
        Target* targets[] = {masterButton_, underButton_, pageButton_, overButton_};
        for (Target* t : targets)
            t->presses = 0;
        QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, at);
        Target* hit = nullptr;
        for (Target* t : targets) {
            if (t->presses == 0)
                continue;
            EXPECT_EQ(hit, nullptr) << "two objects took one click";
            hit = t;
        }
        return hit;
    }

    QWidget window_;
    TTVPageList* list_ = nullptr;
    Target *masterButton_ = nullptr, *underButton_ = nullptr, *pageButton_ = nullptr, *overButton_ = nullptr;
};

TEST_F(PageListMouse, ClicksReachTheTopmostObjectOfPageAndMasterPage)
{
    ASSERT_TRUE(window_.windowHandle());
    ASSERT_EQ(list_->masterSurface()->parentWidget(), list_->pageAt(1));
    const struct {
        const char* what;
        QPoint at;
        Target* expected;
    } cases[] = {
        {"a master object where the page has none", {240, 172}, masterButton_},
        {"a page object", {50, 22}, pageButton_},
        {"a page object over a master object", {50, 112}, overButton_},
        {"the page's empty background", {150, 50}, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clickAt(c.at), c.expected) << c.what;
}

TEST_F(PageListMouse, TheMouseAreaFollowsThePageObjects)
{
    // Hidden, the covering object lets the click through to the master's.
    overButton_->hide();
    EXPECT_EQ(clickAt({50, 112}), underButton_);
    overButton_->show();
    EXPECT_EQ(clickAt({50, 112}), overButton_);
    // Moved away, likewise; moved over the master's other object, it covers it.
    overButton_->move(180, 150);
    EXPECT_EQ(clickAt({50, 112}), underButton_);
    EXPECT_EQ(clickAt({240, 172}), overButton_);
    overButton_->setGeometry(0, 90, 120, 50);
    // An object added while the page is shown covers what lies beneath it.
    auto* added = new Target(list_->pageAt(1)->surface(), {190, 150, 100, 40});
    EXPECT_EQ(clickAt({240, 172}), nullptr);
    EXPECT_EQ(added->presses, 1);
    delete added;
    EXPECT_EQ(clickAt({240, 172}), masterButton_);
}

TEST_F(PageListMouse, APageWithoutObjectsOrWithoutTheMasterPage)
{
    // Page two does not show the master page: its own surface takes the mouse.
    show(2);
    EXPECT_FALSE(list_->pageAt(2)->surface()->behindMaster());
    EXPECT_EQ(clickAt({240, 172}), nullptr);
    EXPECT_FALSE(masterButton_->isVisible());
    // Back on page one (its objects all hidden), the master's objects are reached.
    show(1);
    pageButton_->hide();
    overButton_->hide();
    EXPECT_EQ(clickAt({240, 172}), masterButton_);
    EXPECT_EQ(clickAt({50, 112}), underButton_);
}

}  // namespace
}  // namespace tavrin
