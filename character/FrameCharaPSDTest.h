#pragma once
// TFrameCharaPSDTest: a small test strip, a caption on the left and the
// current entry of a short list of states on the right. Turning the mouse
// wheel over it steps through the entries; each step to another entry is
// reported with the entry's index.
#include <QFrame>
#include <QStringList>

#include <functional>

class QLabel;

using TIndexChangedEvent = std::function<void(QObject* Sender, int Index)>;

class TFrameCharaPSDTest : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDTest(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDTest() override;

    // Replaces the entries. With entries the first one becomes current
    // (reported only when it was not already); without, there is no
    // current entry and nothing is reported.
    void Add(const QStringList& Values);
    // The current entry, -1 when there is none.
    int Index() const { return FIndex; }
    // Makes entry Value current, held to the entries; reported when it
    // changes. Nothing while there are no entries.
    void SetIndex(int Value);
    // The text on the left.
    void SetCaption(const QString& Value);
    const QStringList& Items() const { return FItems; }

    TIndexChangedEvent OnIndexChanged;

    // Designed parts.
    QLabel* Panel1;
    QLabel* PanelList;

protected:
    virtual void DoIndexChanged(int Index);
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShowEntry();

    QStringList FItems;
    int FIndex = -1;
};
