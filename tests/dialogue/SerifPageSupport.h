#pragma once
// Helpers of the dialogue page tests: a shown window holding one page, and
// driving a page's property grid the way a user does (open a row's editor,
// type a value, pick an entry of a choice list).
#include "controls/ListViewRTTI.h"
#include "controls/Startup.h"
#include "host/AviUtl2Plugin.h"
#include "support/GridInput.h"
#include "support/TestWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

// Sets the plug-in flag for the life of the object.
class TPluginFlag
{
public:
    explicit TPluginFlag(bool Value) : FSaved(GAviUtl2Plugin) { GAviUtl2Plugin = Value; }
    ~TPluginFlag() { GAviUtl2Plugin = FSaved; }
    TPluginFlag(const TPluginFlag&) = delete;
    TPluginFlag& operator=(const TPluginFlag&) = delete;

private:
    bool FSaved;
};

// A 300 x 500 window that holds one page filling it. Starts the cell editors.
class TPageWindow : public TTestWindow
{
public:
    TPageWindow() : TTestWindow({300, 500}) { ControlsStartup(TControlsDeliverable::Desktop); }
    ~TPageWindow() override
    {
        FWindow.reset();
        ControlsShutdown();
    }
};

// The captions of the grid's shown rows.
inline QStringList GridCaptions(TListViewRTTI* Grid)
{
    QStringList out;
    for (int i = 0; i < Grid->Items()->Count(); ++i)
        out << Grid->GetRowSetting(1, i)->Caption();
    return out;
}

// The value shown in grid row Index: the shown object's property as text.
inline QString GridValue(TListViewRTTI* Grid, int Index)
{
    return Grid->Propertys()->GetValue(Grid->GetRowSetting(1, Index)->PName());
}

// Picks the entry Text in the choice list of grid row Index.
inline void ChooseInGridRow(TListViewRTTI* Grid, int Index, const QString& Text)
{
    auto* box = qobject_cast<QComboBox*>(OpenGridRow(Grid, Index));
    ASSERT_NE(box, nullptr) << "row " << Index << " has no choice list";
    const int entry = box->findText(Text);
    ASSERT_GE(entry, 0) << Text.toStdString() << " is not a choice";
    if (!box->view()->isVisible())
        box->showPopup();
    QApplication::processEvents();
    box->view()->setCurrentIndex(box->model()->index(entry, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QApplication::processEvents();
}
