/*
 * Provides a test strip: a fixed 50-pixel caption label and a sunken label showing the current
 * entry of FItems. Add, the mouse wheel and outside callers all move through SetIndex. SetIndex
 * holds the index to the entries and reports only a real change, with the label updated before the
 * report.
 */
#include "character/FrameCharaPSDTest.h"

#include "controls/FillLayout.h"
#include "platform/DebugOutput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWheelEvent>

TFrameCharaPSDTest::TFrameCharaPSDTest(QWidget* AOwner) : QFrame(AOwner)
{
    resize(111, 23);
    auto* layout = FillLayout<QHBoxLayout>(this);

    Panel1 = new QLabel(QStringLiteral("テスト"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(50);
    Panel1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Panel1);

    PanelList = new QLabel(this);
    PanelList->setObjectName(QStringLiteral("PanelList"));
    PanelList->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelList->setAlignment(Qt::AlignCenter);
    layout->addWidget(PanelList, 1);
}

TFrameCharaPSDTest::~TFrameCharaPSDTest() = default;

void TFrameCharaPSDTest::Add(const QStringList& Values)
{
    FItems = Values;
    // With no entries, the index drops to -1 and nothing is reported; the entry label keeps
    // whatever text it had.
    if (FItems.isEmpty()) {
        FIndex = -1;
        return;
    }
    // New entries at the same index still show their own text.
    if (FIndex == 0)
        ShowEntry();
    SetIndex(0);
}

void TFrameCharaPSDTest::SetIndex(int Value)
{
    if (FItems.isEmpty())
        return;
    // With five entries, SetIndex(7) gives 4 and SetIndex(-1) gives 0. At either end the wheel
    // therefore lands on the same index and reports nothing.
    const int v = qBound(0, Value, int(FItems.size()) - 1);
    if (v == FIndex)
        return;
    FIndex = v;
    ShowEntry();
    DoIndexChanged(v);
}

void TFrameCharaPSDTest::SetCaption(const QString& Value)
{
    Panel1->setText(Value);
}

void TFrameCharaPSDTest::ShowEntry()
{
    if (FIndex >= 0 && FIndex < FItems.size())
        PanelList->setText(FItems.at(FIndex));
}

void TFrameCharaPSDTest::DoIndexChanged(int Index)
{
    if (OnIndexChanged)
        OnIndexChanged(this, Index);
}

void TFrameCharaPSDTest::wheelEvent(QWheelEvent* event)
{
    // With no entries, the event is ignored so that Qt passes the wheel on to the parent.
    if (FItems.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    // Each event moves at most one entry, whatever the size of the delta: scrolling down steps
    // back and scrolling up steps forward. A delta of 0, such as a horizontal-only scroll, does
    // nothing. SetIndex, and the handler it may call, run inside platform::Guarded.
    const int delta = event->angleDelta().y();
    platform::Guarded("test strip wheel", [&] {
        if (delta < 0)
            SetIndex(FIndex - 1);
        else if (delta > 0)
            SetIndex(FIndex + 1);
    });
}
