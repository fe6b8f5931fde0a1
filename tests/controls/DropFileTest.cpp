/*
 * Checks TDropFile, which hooks file drops on the widgets attached to it and reports them through
 * OnDropReceived. Events go through QCoreApplication::sendEvent, so each test can read the
 * accepted flag and the recorded handler calls right after sending. The fixture's Recorder builds
 * handlers that log every call into Calls and a tag into Tags, which shows what arrived and which
 * handler ran. Attach, Detach, destroying the TDropFile and deleting a control are each checked
 * for how they leave the widget's drop acceptance.
 */
#include "controls/DropFile.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One handler call as Recorder captures it; FileNames is copied, so it stays valid after the event
// is gone.
struct TDropCall {
    QObject* Sender;
    QWidget* Control;
    QStringList FileNames;
};

// Builds drag data with one local-file URL per path, in the given order, followed by Extra
// unchanged. With empty Paths only the Extra URLs are present, for example a web link that is no
// local file.
std::unique_ptr<QMimeData> FileDrag(const QStringList& paths, const QList<QUrl>& extra = {})
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    urls.append(extra);
    data->setUrls(urls);
    return data;
}

// Sends a drag entry at (5, 5) offering copy and move. Answers whether the widget accepted it and,
// when Action is given, stores the drop action the widget chose.
bool DragEnter(QWidget* widget, const QMimeData* data, Qt::DropAction* action = nullptr)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    if (action)
        *action = event.dropAction();
    return event.isAccepted();
}

// Drags onto Widget and drops there, as the window system does: a drop goes
// to the widget that took the drag's entry. Answers whether it was accepted.
bool Drop(QWidget* widget, const QMimeData* data)
{
    // The entry result is ignored, so the drop event is sent even when the entry was refused.
    DragEnter(widget, data);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

class DropFileTest : public ::testing::Test
{
protected:
    // The handler appends each call to Calls and Tag to Tags; it captures this, so it must not
    // outlive the fixture.
    TDropFileEvent Recorder(const char* tag)
    {
        return [this, tag](QObject* sender, QWidget* control, const QStringList& names) {
            Calls.push_back({sender, control, names});
            Tags.append(QString::fromLatin1(tag));
        };
    }

    std::vector<TDropCall> Calls;
    QStringList Tags;
};

} // namespace

TEST_F(DropFileTest, DropOfSeveralFilesGivesOneCallInOrder)
{
    QWidget window;
    // Two attached children of one window, so the call must name the widget actually dropped on
    // and not the other one.
    QWidget* other = new QWidget(&window);
    QWidget* hit = new QWidget(&window);
    TDropFile drop;
    drop.OnDropReceived = Recorder("a");
    drop.Attach(other);
    drop.Attach(hit);

    // The prefix, segments and extension add up to 5 + 120 + 1 + 120 + 1 + 60 + 4 = 311
    // characters, which passes the check against 300 below.
    const QString longPath = QStringLiteral("/tmp/") + QString(120, u'd') + u'/' + QString(120, u'e') + u'/' +
                             QString(60, u'f') + QStringLiteral(".png");
    ASSERT_GT(longPath.size(), 300);
    const QStringList paths = {
        QStringLiteral(u"/home/u/素材/立ち絵.psd"),
        QStringLiteral("/home/u/a folder"), // a folder arrives like a file, not expanded
        longPath,                             // delivered whole, whatever its length
        QStringLiteral("/home/u/b.wav"),
    };
    // The https URL comes after the four local files, and the expected FileNames leave it out.
    const auto data = FileDrag(paths, {QUrl(QStringLiteral("https://example.com/c.png"))});
    Qt::DropAction action = Qt::IgnoreAction;
    EXPECT_TRUE(DragEnter(hit, data.get(), &action)) << "files show the drop cursor";
    // Copy is expected even though move is offered as well.
    EXPECT_EQ(action, Qt::CopyAction);
    EXPECT_TRUE(Drop(hit, data.get()));

    ASSERT_EQ(Calls.size(), 1u);
    // Sender is expected to be null, and Control to be the widget that was dropped on.
    EXPECT_EQ(Calls[0].Sender, nullptr);
    EXPECT_EQ(Calls[0].Control, hit);
    EXPECT_EQ(Calls[0].FileNames, paths) << "only local files, in the drag's order";
}

TEST_F(DropFileTest, DragsWithoutFilesAreLeftToTheControl)
{
    QWidget widget;
    TDropFile drop;
    drop.OnDropReceived = Recorder("a");
    drop.Attach(&widget);

    QMimeData text;
    text.setText(QStringLiteral("/home/u/a.txt"));
    // Text that looks like a path is not a file: neither the entry nor the drop is accepted, so
    // the widget's own handling would keep it.
    EXPECT_FALSE(DragEnter(&widget, &text));
    EXPECT_FALSE(Drop(&widget, &text));
    // A drag holding only a web URL and no local file is refused in the same way.
    const auto web = FileDrag({}, {QUrl(QStringLiteral("https://example.com/c.png"))});
    EXPECT_FALSE(DragEnter(&widget, web.get()));
    EXPECT_FALSE(Drop(&widget, web.get()));
    EXPECT_TRUE(Calls.empty());
}

TEST_F(DropFileTest, ScrollAreasTakeDropsOnTheirViewport)
{
    QListWidget list;
    // Remembered so that the test can check that Detach puts the viewport back the way it was.
    const bool viewportAccepted = list.viewport()->acceptDrops();
    TDropFile drop;
    drop.OnDropReceived = Recorder("a");
    drop.Attach(&list);
    // Attaching a scroll area turns on drop acceptance for its viewport, where the drops actually
    // land.
    EXPECT_TRUE(list.viewport()->acceptDrops());

    const auto data = FileDrag({QStringLiteral("/x/1.png"), QStringLiteral("/x/2.png")});
    // The drop goes to the viewport, yet the call reports the list itself as Control.
    EXPECT_TRUE(Drop(list.viewport(), data.get()));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Control, &list);
    EXPECT_EQ(Calls[0].FileNames.size(), 2);
    // The drop is consumed, so the list adds no items for it.
    EXPECT_EQ(list.count(), 0) << "the list's own drop handling does not see the files";

    drop.Detach(&list);
    EXPECT_EQ(list.viewport()->acceptDrops(), viewportAccepted);
}

TEST_F(DropFileTest, HandlerIsCapturedAtAttach)
{
    QWidget first;
    QWidget second;
    TDropFile drop;
    drop.OnDropReceived = Recorder("old");
    drop.Attach(&first);
    drop.OnDropReceived = Recorder("new");
    drop.Attach(&second);
    drop.Attach(&first); // already attached: still one entry, old handler

    const auto data = FileDrag({QStringLiteral("/x/1.png")});
    Drop(&first, data.get());
    Drop(&second, data.get());
    // Each target keeps the handler that was current when it was attached: first reports with the
    // old one, second with the new one, once each.
    EXPECT_EQ(Tags, QStringList({QStringLiteral("old"), QStringLiteral("new")}));
    EXPECT_EQ(drop.Targets().size(), 2u);
    // Targets keep attach order, and FindTarget answers the entry for a widget and null for null.
    EXPECT_EQ(drop.FindTarget(&first), drop.Targets()[0].get());
    EXPECT_EQ(drop.FindTarget(nullptr), nullptr);
}

TEST_F(DropFileTest, DropWithoutHandlerIsTakenAndDropped)
{
    QWidget widget;
    TDropFile drop;
    drop.Attach(&widget);
    const auto data = FileDrag({QStringLiteral("/x/1.png")});
    // With no OnDropReceived set, the drop is still accepted and nothing is called.
    EXPECT_TRUE(Drop(&widget, data.get()));
}

TEST_F(DropFileTest, DetachRestoresTheControl)
{
    struct Case { const char* name; bool acceptedBefore; };
    // Both starting values of acceptDrops, to show that Detach restores the earlier value instead
    // of just turning it off.
    const Case cases[] = {{"did not accept drops", false}, {"accepted drops of its own", true}};
    for (const Case& c : cases) {
        QWidget widget;
        widget.setAcceptDrops(c.acceptedBefore);
        QWidget stranger;
        TDropFile drop;
        drop.OnDropReceived = Recorder("a");
        drop.Attach(&widget);
        EXPECT_TRUE(widget.acceptDrops()) << c.name;

        drop.Detach(&stranger); // not attached: nothing happens
        EXPECT_EQ(drop.Targets().size(), 1u) << c.name;

        drop.Detach(&widget);
        EXPECT_EQ(widget.acceptDrops(), c.acceptedBefore) << c.name;
        EXPECT_EQ(drop.FindTarget(&widget), nullptr) << c.name;
        const auto data = FileDrag({QStringLiteral("/x/1.png")});
        // After Detach, the plain QWidget refuses file drags in both cases.
        EXPECT_FALSE(DragEnter(&widget, data.get())) << c.name << ": no drop cursor for files any more";
        Drop(&widget, data.get());
        EXPECT_TRUE(Calls.empty()) << c.name;
    }
}

TEST_F(DropFileTest, DestroyDetachesEveryControl)
{
    QWidget a;
    QWidget b;
    {
        TDropFile drop;
        drop.OnDropReceived = Recorder("a");
        drop.Attach(&a);
        drop.Attach(&b);
    }
    // Destroying the TDropFile at the closing brace detaches both widgets, so their drop
    // acceptance is off again, as it was before Attach.
    EXPECT_FALSE(a.acceptDrops());
    EXPECT_FALSE(b.acceptDrops());
    const auto data = FileDrag({QStringLiteral("/x/1.png")});
    Drop(&a, data.get());
    EXPECT_TRUE(Calls.empty());
}

TEST_F(DropFileTest, ControlFreedBeforeTheDropFile)
{
    TDropFile drop;
    auto* widget = new QWidget;
    drop.Attach(widget);
    // The control is deleted while still attached. After that, FindTarget must not find it, and
    // Detach on the dangling pointer must not touch the freed widget.
    delete widget;
    EXPECT_EQ(drop.FindTarget(widget), nullptr);
    drop.Detach(widget); // no access to the freed control
    SUCCEED();
}
