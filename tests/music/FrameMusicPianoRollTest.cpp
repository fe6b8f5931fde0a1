// The piano-roll page: its file, its settings grid and what a settings edit
// does to the picture, the layer list, and the object it sends to the host
// and drags out.
#include "music/FrameMusicPianoRoll.h"

#include "controls/GuideText.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/Startup.h"
#include "host/AviUtl2Plugin.h"
#include "music/song/SongData.h"
#include "platform/SystemColors.h"
#include "support/AliasManagerFixture.h"
#include "support/InjectedWriteFailure.h"
#include "support/SimHost.h"
#include "support/TestDialogRunner.h"
#include "support/TestWindow.h"
#include "LipSyncGridDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class FrameMusicPianoRollTest : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        FMusic = HomePath(u"Music/"_s);
        ASSERT_TRUE(QDir().mkpath(FMusic + u"p"_s));
        FProject.SetFolderName(u"p"_s);
        Song({{0.5, 2.0, 60}, {1.0, 3.0, 64}, {2.5, 4.0, 67}});
        FPage = std::make_unique<TFrameMusicPianoRoll>();
        FPage->resize(400, 480);
        ASSERT_TRUE(ShowAndWait(FPage.get()));
    }
    void TearDown() override
    {
        GAviUtl2Plugin = false;
        EditHandle = nullptr;
        FPage.reset();
        ControlsShutdown();
        AliasManagerTest::TearDown();
    }

public:
    struct TNote
    {
        double Start;
        double End;
        int Key;
    };
    void Song(const QList<TNote>& Notes)
    {
        FSong.ClearSongLists();
        FSong.Info()->SetDivision(480);
        FSong.Tempos()->AddTempo(0, 500000, 480);
        for (const TNote& n : Notes) {
            FSong.Notes()->AddNoteOn(1, n.Key, 100, n.Start);
            FSong.Notes()->AddNoteOff(1, n.Key, n.End);
        }
        FSong.RebuildTracks();
        FSong.RebuildBeats();
    }
    void Show() { FPage->ShowItem(FMusic, &FProject, &FSong); }
    QString RollFile() const { return FMusic + u"p/PianoRoll.Ini"_s; }
    TListViewRTTI* Grid() const { return FPage->FFrameConfig->FFrameV->FPanelConfig->ListView(); }
    // Reaches the settings through the "設定" button, types Text into the
    // text editor of grid row Index and confirms it.
    void TypeIntoRow(int Index, const QString& Text)
    {
        QTest::mouseClick(FPage->tbConfig, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(FPage->PanelConfig->isVisible());
        TypeIntoShownRow(Index, Text);
    }
    void TypeIntoShownRow(int Index, const QString& Text) { TypeIntoGridRow(Grid(), Index, Text); }
    // The lines of one section of the document's file.
    QStringList Section(const QString& Name) const
    {
        const QStringList lines = QString::fromUtf8(ReadFile(RollFile())).split(u"\r\n"_s);
        QStringList out;
        bool in = false;
        for (const QString& l : lines) {
            if (l.startsWith(u'[') && l.endsWith(u']')) {
                in = l == u'[' + Name + u']';
                continue;
            }
            if (in)
                out << l;
        }
        return out;
    }

    QString FMusic;
    TMusicProjectItem FProject;
    TSongData FSong;
    std::unique_ptr<TFrameMusicPianoRoll> FPage;
};

} // namespace

TEST_F(FrameMusicPianoRollTest, TheFileIsMadeFromTheSongOnceAndReadEverAfter)
{
    ASSERT_FALSE(QFile::exists(RollFile()));
    Show();
    ASSERT_TRUE(QFile::exists(RollFile()));
    EXPECT_EQ(FPage->PianoRoll()->Filename(), RollFile());
    EXPECT_EQ(FPage->PianoRoll()->Notes()->Count(), 3);
    EXPECT_DOUBLE_EQ(FPage->PianoRoll()->MaxSec(), 4.0);
    const QByteArray first = ReadFile(RollFile());

    // The song changes; the page keeps what its file holds.
    Song({{0.5, 9.0, 60}});
    Show();
    EXPECT_EQ(FPage->PianoRoll()->Notes()->Count(), 3);
    EXPECT_DOUBLE_EQ(FPage->PianoRoll()->MaxSec(), 4.0);
    EXPECT_EQ(ReadFile(RollFile()), first);
    // The preview's time line follows the song.
    EXPECT_EQ(FPage->FormPreview()->TrackBar1->maximum(), 270);

    // A project without a file starts from the defaults, not from the
    // settings of the project shown before.
    FPage->PianoRoll()->Config()->SetScale(0.25);
    FPage->PianoRoll()->SaveToFile();
    TMusicProjectItem other;
    other.SetFolderName(u"q"_s);
    ASSERT_TRUE(QDir().mkpath(FMusic + u"q"_s));
    FPage->ShowItem(FMusic, &other, &FSong);
    EXPECT_EQ(FPage->PianoRoll()->Config()->Scale(), 1.0);
    EXPECT_EQ(FPage->PianoRoll()->Notes()->Count(), 1);
    EXPECT_TRUE(QFile::exists(FMusic + u"q/PianoRoll.Ini"_s));

    // A folder name that is not one plain name: nothing is written anywhere.
    TMusicProjectItem bad;
    bad.SetFolderName(u"../x"_s);
    FPage->ShowItem(FMusic, &bad, &FSong);
    EXPECT_TRUE(FPage->PianoRoll()->Filename().isEmpty());
    EXPECT_FALSE(QFile::exists(HomePath(u"Music/x/PianoRoll.Ini"_s)));
    EXPECT_FALSE(QFile::exists(HomePath(u"x/PianoRoll.Ini"_s)));
}

TEST_F(FrameMusicPianoRollTest, SettingsGridRows)
{
    Show();
    TListViewRTTI* g = Grid();
    const struct
    {
        const char* Key;
        const char* Caption;
        const char* Hint;
        const char* Value;
    } rows[] = {
        {"Scale", "拡大率", "表示の拡大率（1.0 = 1920x1080 基準）", "1"},
        {"BaseWidth", "基準幅", "論理画面の基準幅（px）", "1920"},
        {"BaseHeight", "基準高さ", "論理画面の基準高さ（px）", "1080"},
        {"BaseKey", "基準キー", "表示中央に配置されるMIDIノート番号（例：C4=60）", "60"},
        {"WhiteKeyWidth", "白鍵 幅", "白鍵1つあたりの横幅（px）", nullptr},
        {"WhiteKeyHeight", "白鍵 高さ", "白鍵1つあたりの縦幅（px）", nullptr},
        {"WhiteKeyMargin", "白鍵 間隔", "白鍵同士の間隔（px）", nullptr},
        {"WhiteKeyBottomMargin", "白鍵 下余白", "白鍵下端の余白（px）", "200"},
        {"BlackKeyWidth", "黒鍵 幅", "黒鍵の横幅（px）", nullptr},
        {"BlackKeyHeight", "黒鍵 高さ", "黒鍵の縦幅（px）", nullptr},
        {"BlackKeyTopOffset", "黒鍵 上オフセット", "白鍵上端からのオフセット量（px）", nullptr},
        {"BlackKeyPadding", "黒鍵 余白", "黒鍵の見た目用余白（px）", nullptr},
    };
    ASSERT_EQ(g->Items()->Count(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].Key);
        TListViewRowItem* row = g->GetRowSetting(1, i);
        EXPECT_EQ(row->PName(), QString::fromLatin1(rows[i].Key));
        EXPECT_EQ(row->Caption(), QString::fromUtf8(rows[i].Caption));
        EXPECT_EQ(row->Hint(), QString::fromUtf8(rows[i].Hint));
        EXPECT_EQ(row->ColorBack(), platform::clBtnFace);
        EXPECT_EQ(row->EditType(), GEditIdEdit2);
        EXPECT_EQ(row->EditType(), 2);
        const QString value = g->Propertys()->GetValue(row->PName());
        if (rows[i].Value)
            EXPECT_EQ(value, QString::fromUtf8(rows[i].Value));
        else
            EXPECT_FALSE(value.isEmpty());
    }
    // The send sub-page comes first; the settings are the second one.
    EXPECT_FALSE(FPage->PanelConfig->isVisible());
    EXPECT_TRUE(FPage->FFrameConfig->PanelV->isVisibleTo(FPage->FFrameConfig));
    EXPECT_EQ(FPage->FFrameConfig->cBoxStyle->count(), 0);
    EXPECT_EQ(FPage->FFrameConfig->LabelStyle->text(), u"種類"_s);
    EXPECT_TRUE(FPage->tbConfig->isVisible());
    EXPECT_EQ(FPage->tbConfig->text(), u"設定"_s);
    EXPECT_TRUE(FPage->tbSend->isVisible());
    EXPECT_TRUE(FPage->tbSend->Down());
    EXPECT_TRUE(FPage->PanelSend->isVisible());
    EXPECT_EQ(FPage->TBarManager()->PanelCount(), 2);

    // On the settings sub-page the kind list, which has nothing to choose
    // from, is shown disabled.
    QTest::mouseClick(FPage->tbConfig, Qt::LeftButton);
    ASSERT_TRUE(FPage->FFrameConfig->cBoxStyle->isVisible());
    EXPECT_EQ(FPage->FFrameConfig->cBoxStyle->count(), 0);
    EXPECT_FALSE(FPage->FFrameConfig->cBoxStyle->isEnabled());
}

TEST_F(FrameMusicPianoRollTest, TheSettingsButtonLeadsToTheGridAndBothKeyRowsChangeTheirSettings)
{
    Show();
    QTest::mouseClick(FPage->tbConfig, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(FPage->tbConfig->Down());
    EXPECT_TRUE(FPage->PanelConfig->isVisible());
    EXPECT_FALSE(FPage->PanelSend->isVisible());

    // The note at the centre, as a MIDI note number; the file keeps the
    // shift in white keys. A black key centres the white key below it.
    const struct {
        const char* typed;
        int shift;
        const char* shown;
    } keys[] = {{"72", -7, "72"}, {"59", 1, "59"}, {"61", 0, "60"}, {"300", -39, "127"}, {"-5", 35, "0"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.typed);
        TypeIntoShownRow(3, QString::fromLatin1(k.typed));
        EXPECT_EQ(FPage->PianoRoll()->Config()->KeyShift(), k.shift);
        EXPECT_TRUE(Section(u"Config"_s).contains(u"KeyShift=%1"_s.arg(k.shift)));
        EXPECT_EQ(Grid()->Propertys()->GetValue(u"BaseKey"_s), QString::fromLatin1(k.shown));
    }
    // Only the setting itself is in the file.
    EXPECT_TRUE(Section(u"Config"_s).filter(u"BaseKey"_s).isEmpty());

    TypeIntoShownRow(7, u"150"_s);
    EXPECT_EQ(FPage->PianoRoll()->Config()->KeyBottomMargin(), 150);
    EXPECT_TRUE(Section(u"Config"_s).contains(u"KeyBottomMargin=150"_s));
    EXPECT_TRUE(Section(u"Config"_s).filter(u"WhiteKeyBottomMargin"_s).isEmpty());

    // Back to the send page: the layer list is there again.
    QTest::mouseClick(FPage->tbSend, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(FPage->PanelSend->isVisible());
    EXPECT_EQ(FPage->FFrameSend->LBoxLayer->Count(), 100);
}

TEST_F(FrameMusicPianoRollTest, EditingTheScaleSavesItAndZoomsThePicture)
{
    Show();
    TFormMusicPreview* preview = FPage->FormPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    preview->SetPositionSec(1.5);
    const QImage& picture = FPage->Render()->Bitmap();
    const QRgb lane = picture.pixel(100, 300) & 0xFFFFFF;
    EXPECT_NE(lane, 0u);

    // The grid reads numbers as the user writes them (the fixture's locale
    // writes a decimal comma); the file always holds a point.
    TypeIntoRow(0, QLocale().toString(0.5));
    EXPECT_EQ(FPage->PianoRoll()->Config()->Scale(), 0.5);
    EXPECT_TRUE(Section(u"Config"_s).contains(u"Scale=0.5"_s)) << Section(u"Config"_s).join(u'|').toStdString();
    // The rest of the file is written too.
    EXPECT_EQ(Section(u"Note"_s).filter(u"StartSec="_s).size(), 3);
    EXPECT_TRUE(preview->isVisible());
    // The next picture is drawn at half size about the centre.
    preview->TimerMouseDownTimer();
    EXPECT_EQ(picture.pixel(100, 300) & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.pixel(960, 1079) & 0xFFFFFF, 0u);
}

// A setting typed while the disk is full: the page says which file and why,
// the setting stays, and the next change, once there is room, writes it.
TEST_F(FrameMusicPianoRollTest, ASettingThatCannotBeSavedIsShownAndTheNextSaveWritesIt)
{
    Show();
    const QString file = FPage->PianoRoll()->Filename();
    const QByteArray before = ReadFile(file);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure full(ENOSPC, QFileInfo(file).absolutePath());
        TypeIntoRow(0, QLocale().toString(0.5));
    }
    EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + file + u"\nディスクの空き容量が足りません"_s});
    EXPECT_EQ(FPage->PianoRoll()->Config()->Scale(), 0.5);
    EXPECT_EQ(ReadFile(file), before);

    TypeIntoShownRow(0, QLocale().toString(0.25));
    EXPECT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(Section(u"Config"_s).contains(u"Scale=0.25"_s)) << Section(u"Config"_s).join(u'|').toStdString();
}

TEST_F(FrameMusicPianoRollTest, TheLayerListHoldsOneHundredEntries)
{
    for (int round = 0; round < 2; ++round) {
        Show();
        TListBox* box = FPage->FFrameSend->LBoxLayer;
        ASSERT_EQ(box->Count(), 100);
        EXPECT_EQ(box->ItemText(0), u"レイヤー 1"_s);
        EXPECT_EQ(box->ItemText(2), u"レイヤー 3"_s);
        EXPECT_EQ(box->ItemText(99), u"レイヤー 100"_s);
    }
    EXPECT_EQ(FPage->FFrameSend->Panel1->text(), u"出力先レイヤー"_s);
    EXPECT_EQ(FPage->FFrameSend->Button1->text(), u"指定レイヤーに送信"_s);
    EXPECT_EQ(FPage->FFrameSend->PianoRoll(), FPage->PianoRoll());
}

// The send page's guide tells what the page offers: in the plug-in, the
// live send button; in the desktop program, where the button is greyed, the
// drag from the layer list.
TEST_F(FrameMusicPianoRollTest, TheSendGuideTellsOnlyWhatThePageOffers)
{
    struct Case
    {
        bool InHost;
        QString Guide;
    };
    const Case cases[] = {
        {false, u"横のプレビューで確かめ、出力先レイヤーを一覧からAviUtl2のタイムラインへドラッグしてください"_s},
        {true, u"横のプレビューで確かめ、出力先レイヤーを選んで「指定レイヤーに送信」を押してください"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.InHost);
        GAviUtl2Plugin = c.InHost;
        FPage = std::make_unique<TFrameMusicPianoRoll>();
        FPage->resize(400, 480);
        ASSERT_TRUE(ShowAndWait(FPage.get()));
        const QList<TGuideText*> guides = FPage->PanelSend->findChildren<TGuideText*>();
        ASSERT_EQ(guides.size(), 1);
        EXPECT_EQ(guides.first()->Text(), c.Guide);
        EXPECT_EQ(FPage->FFrameSend->Button1->isEnabled(), c.InHost);
        EXPECT_EQ(guides.first()->Text().contains(FPage->FFrameSend->Button1->text()), c.InHost);
    }
}

namespace {

// The object of the page's document: base input of the logical size and
// the length of the three notes, then the piano-roll filter.
QString ExpectedAlias(const QString& RollFile)
{
    return AliasManagerTest::Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=ピアノロール:1920_1080_4_30_1.quillmarbase
トラック=0
ループ再生=0
音声付き=0
YUV=
[0.1]
effect.name=映像再生
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=100.000
縦横比=0.000
透明度=0.00
[0.2]
effect.name=Quillmar PianoRoll
ピアノロールファイル=%1
表示倍率=1.00
)").arg(RollFile);
}

} // namespace

TEST_F(FrameMusicPianoRollTest, SendCreatesOneObjectAtTheCursor)
{
    TSimHost host;
    EditHandle = host.Handle();
    // The page as the plug-in makes it: inside the host from the start.
    GAviUtl2Plugin = true;
    FPage = std::make_unique<TFrameMusicPianoRoll>();
    FPage->resize(400, 480);
    ASSERT_TRUE(ShowAndWait(FPage.get()));
    host.CursorFrame = 100;
    Show();
    TFrameMusicPianoRollSend* send = FPage->FFrameSend;
    send->LBoxLayer->SetItemIndex(2);
    QTest::mouseClick(send->Button1, Qt::LeftButton);
    ASSERT_EQ(host.ObjectCount(), 1);
    const TSimHost::TObject* o = host.Object(host.HandleOf(1));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Layer, 2);
    EXPECT_EQ(o->Start, 101);
    EXPECT_EQ(o->End, 101);
    EXPECT_EQ(o->Alias, AliasManager->SaveToText());
    EXPECT_EQ(o->Alias, ExpectedAlias(RollFile())) << o->Alias.toStdString();

    // Nothing selected: the host chooses the layer.
    send->LBoxLayer->SetItemIndex(-1);
    host.Log.clear();
    QTest::mouseClick(send->Button1, Qt::LeftButton);
    const QStringList creates = host.Log.filter(u"create_object_from_alias"_s);
    ASSERT_EQ(creates.size(), 1);
    EXPECT_TRUE(creates[0].endsWith(u", -1, 101, 101)"_s)) << creates[0].toStdString();
}

TEST_F(FrameMusicPianoRollTest, DraggingOutSavesTheObjectAsTheAliasFile)
{
    Show();
    TDragShellFile* drag = FPage->FFrameSend->Drag();
    ASSERT_TRUE(drag->OnDragRequest);
    QStringList files{u"stale"_s};
    drag->OnDragRequest(drag, files);
    ASSERT_EQ(files, QStringList{AliasManager->FileName()});
    EXPECT_EQ(QString::fromUtf8(SavedBytes()), ExpectedAlias(RollFile()));
    EXPECT_TRUE(SavedBytes().contains("表示倍率=1.00\r\n"));
    // The base takes the logical size from the settings and the length from
    // the notes.
    FPage->PianoRoll()->Config()->SetBaseWidth(1280);
    FPage->PianoRoll()->Config()->SetBaseHeight(720);
    FPage->PianoRoll()->Config()->SetScale(0.5);
    files.clear();
    drag->OnDragRequest(drag, files);
    EXPECT_TRUE(SavedBytes().contains("ファイル=ピアノロール:1280_720_4_30_1.quillmarbase\r\n"));
    EXPECT_TRUE(SavedBytes().contains("表示倍率=0.50\r\n"));
    // Without a host nothing is sent, and nothing fails.
    FPage->FFrameSend->LBoxLayer->SetItemIndex(0);
    FPage->FFrameSend->Button1Click();
}
