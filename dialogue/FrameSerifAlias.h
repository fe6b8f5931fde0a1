#pragma once
// The display page of the dialogue window: one list item, "セリフ表示", that
// the user drags onto the host's timeline to place a display object showing
// the words of the dialogue text objects of the layer chosen below it.
#include "controls/ListBoxEdit.h"
#include "controls/ListViewRTTI.h"
#include "controls/DragAgent.h"
#include "persistence/RTTIPersistent.h"

#include <QFrame>
#include <QLabel>

// The settings of the display object; kept only while the page lives.
class TSerifAliasItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // The dialogue layer the display object reads, counted from 1.
    Q_PROPERTY(int LayerSerif MEMBER FLayerSerif)
public:
    explicit TSerifAliasItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    qint32 FLayerSerif = 1;
};

class TFrameSerifAlias : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifAlias(QWidget* AOwner = nullptr);
    ~TFrameSerifAlias() override;

    // Shows the one item and the display settings.
    void ShowList();

    TSerifAliasItem* Alias() const { return FAlias; }
    TListBoxEdit* ListBox() const { return FListBox; }
    TListViewRTTI* ListView() const { return FListView; }
    TDragShellFile* Drag() const { return FDrag; }

    // The controls, as the layout names them.
    QLabel* Panel1;
    QFrame* PanelList;
    QFrame* PanelInfo;

protected:
    // The drag's question at the press: the alias file of the display object.
    void DragRequest(QStringList& FileNames);

private:
    TListBoxEdit* FListBox;
    TListViewRTTI* FListView;
    TSerifAliasItem* FAlias;
    TDragShellFile* FDrag;
};
