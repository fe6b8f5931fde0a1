// Writes the README's pictures: every tool window of the desktop program,
// run offscreen in a home folder of its own, shown with files made here (a
// layered PSD, a song, a dialogue project, a folder of pictures), grabbed
// and saved as PNG files of at most 256 colours into the folder given as the
// only argument.
#include "character/FormChara.h"
#include "desktop/Desktop.h"
#include "dialogue/FormSerif.h"
#include "explorer/FormExplorer.h"
#include "host/Application.h"
#include "music/FormMusic.h"
#include "support/PsdBuilder.h"
#include "support/SmfBuilder.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The steps of one run of the program, handed over while Qt builds the
// application object (the program makes its own).
std::function<void()> gSteps;

void PostSteps()
{
    if (!gSteps)
        return;
    auto steps = std::move(gSteps);
    gSteps = nullptr;
    QTimer::singleShot(0, QCoreApplication::instance(), steps);
}

Q_COREAPP_STARTUP_FUNCTION(PostSteps)

// Lets the window settle: thumbnails drawn, layouts done.
void Settle(int Ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

QImage Shape(int W, int H, const std::function<void(QPainter&)>& Draw)
{
    QImage image(W, H, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p);
    return image;
}

// A small standing figure: a body, two eye states and two mouth states, the
// states in groups whose layer names carry "*".
QByteArray CharacterPsd()
{
    const int w = 240, h = 320;
    auto ellipse = [](QColor C, QRectF R) {
        return [C, R](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(C);
            p.drawEllipse(R);
        };
    };
    psd::Builder b;
    b.Width = w;
    b.Height = h;
    const QImage body = Shape(w, h, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 120, 200));
        p.drawRoundedRect(QRectF(60, 150, 120, 160), 30, 30);
        p.setBrush(QColor(250, 220, 190));
        p.drawEllipse(QRectF(65, 30, 110, 120));
        p.setBrush(QColor(120, 70, 40));
        p.drawChord(QRectF(58, 20, 124, 110), 0, 180 * 16);
    });
    b.Layers << psd::ImageLayer(body, 0, 0, 1, 8, "body");
    b.Layers << psd::Group(QStringLiteral("eyes"),
                           {psd::ImageLayer(Shape(w, h, [](QPainter& p) {
                                                p.setPen(QPen(Qt::black, 3));
                                                p.drawLine(92, 92, 108, 92);
                                                p.drawLine(132, 92, 148, 92);
                                            }),
                                            0, 0, 1, 8, "*closed"),
                            psd::ImageLayer(Shape(w, h,
                                                  [&](QPainter& p) {
                                                      ellipse(Qt::black, QRectF(94, 82, 12, 18))(p);
                                                      ellipse(Qt::black, QRectF(134, 82, 12, 18))(p);
                                                  }),
                                            0, 0, 1, 8, "*open")});
    b.Layers << psd::Group(QStringLiteral("mouth"),
                           {psd::ImageLayer(Shape(w, h, ellipse(QColor(200, 60, 60), QRectF(110, 115, 20, 14))), 0, 0,
                                            1, 8, "*a"),
                            psd::ImageLayer(Shape(w, h,
                                                  [](QPainter& p) {
                                                      p.setPen(QPen(QColor(160, 60, 60), 3));
                                                      p.drawLine(110, 122, 130, 122);
                                                  }),
                                            0, 0, 1, 8, "*n")});
    return b.Build();
}

QImage Picture(int I)
{
    return Shape(160, 120, [I](QPainter& p) {
        p.fillRect(0, 0, 160, 120, QColor::fromHsv((I * 47) % 360, 90, 240));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv((I * 47 + 180) % 360, 160, 200));
        p.drawEllipse(QRectF(20 + I * 7 % 60, 20, 70, 70));
    });
}

QByteArray Png(const QImage& Image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

struct TShot
{
    QString Tool;                          // the program's argument
    QString File;                          // the picture's name in the output folder
    std::function<void(QWidget*)> Prepare; // drives the main window
};

int gFailures = 0;

// Saves Image with at most 256 colours, made smaller until it is under the
// size the README's pictures keep to.
void Save(QImage Image, const QString& Path)
{
    constexpr qint64 Limit = 150 * 1024;
    for (int i = 0; i < 6; ++i) {
        const QImage indexed = Image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        if (!indexed.save(Path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
            ++gFailures;
            return;
        }
        if (QFileInfo(Path).size() <= Limit)
            return;
        Image = Image.scaled(Image.size() * 0.85, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    std::fprintf(stderr, "%s stays above 150 KB\n", qPrintable(Path));
    ++gFailures;
}

// Adds lines (speaker, words) to the selected scene of the open project.
void AddDialogueLines(TFormSerif* Window, std::initializer_list<std::pair<const char*, const char*>> Script)
{
    TSerifSceneMsgList lines;
    TSerifSceneMsgListEx added;
    for (const auto& [speaker, words] : Script) {
        TSerifSceneMsgItem* line = lines.AddNew();
        line->FChara = QString::fromUtf8(speaker);
        line->FVoice = QString::fromUtf8(words);
        added.Add(line);
    }
    Window->FrameScene()->AddsMsg(&added);
}

int RunShot(const TShot& Shot, const QString& OutFolder)
{
    QList<QByteArray> args = {"Quillmar_Desktop", "-platform", "offscreen"};
    if (!Shot.Tool.isEmpty())
        args << Shot.Tool.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    gSteps = [&] {
        QWidget* main = Application->MainForm();
        Settle(500);
        if (Shot.Prepare)
            Shot.Prepare(main);
        Settle(1500);
        Save(main->grab().toImage(), OutFolder + u'/' + Shot.File);
        main->close();
    };
    // The program ends when its main window closes.
    return run(int(args.size()), argv.data());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);

    // A home folder of its own: the data folder and the files below live
    // there and go with it.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QByteArray h = home.path().toLocal8Bit();
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    qputenv("XDG_STATE_HOME", h + "/.local/state");
    qunsetenv("XDG_DOCUMENTS_DIR");

    const QString psd = home.path() + QStringLiteral("/Characters/Figure.psd");
    const QString song = home.path() + QStringLiteral("/Songs/Song.mid");
    const QString pictures = home.path() + QStringLiteral("/Pictures/Holiday");
    WriteFile(psd, CharacterPsd());
    WriteFile(song, smf::Song(2, 24, 2));
    for (int i = 1; i <= 12; ++i)
        WriteFile(pictures + QStringLiteral("/photo%1.png").arg(i), Png(Picture(i)));
    QDir().mkpath(pictures + QStringLiteral("/More"));

    const std::vector<TShot> shots = {
        {QString(), QStringLiteral("navigation.png"), {}},
        {QStringLiteral("PSD"), QStringLiteral("character.png"),
         [&](QWidget* Main) {
             if (auto* w = qobject_cast<TFormChara*>(Main))
                 w->DropReceived(nullptr, w, {psd});
         }},
        {QStringLiteral("Face"), QStringLiteral("face.png"), {}},
        {QStringLiteral("Serif"), QStringLiteral("dialogue.png"),
         [&](QWidget* Main) {
             auto* w = qobject_cast<TFormSerif*>(Main);
             if (!w)
                 return;
             w->FrameProject()->ListBox()->ItemAdd();
             w->ProjectOpen(nullptr, 0);
             AddDialogueLines(w, {{"春野", "おはようございます！"},
                                  {"夏川", "今日もいい天気ですね。"},
                                  {"春野", "午後から雨だそうですよ？"},
                                  {"夏川", "えっ、傘を持ってこなかった……"}});
             w->tbSerif->click();
         }},
        // The same project with a second scene added by its "+" tab.
        {QStringLiteral("Serif"), QStringLiteral("dialogue-scenes.png"),
         [&](QWidget* Main) {
             auto* w = qobject_cast<TFormSerif*>(Main);
             if (!w)
                 return;
             w->ProjectOpen(nullptr, 0);
             w->FrameScene()->FrameTabs()->MenuAddClick();
             AddDialogueLines(w, {{"夏川", "場面は変わって、夕方の駅前。"}, {"春野", "やっぱり降ってきましたね。"}});
             w->tbSerif->click();
         }},
        {QStringLiteral("Explorer"), QStringLiteral("explorer.png"),
         [&](QWidget* Main) {
             if (auto* w = qobject_cast<TFormExplorer*>(Main))
                 w->OpenFolder(pictures);
         }},
        {QStringLiteral("Music"), QStringLiteral("music.png"),
         [&](QWidget* Main) {
             auto* w = qobject_cast<TFormMusic*>(Main);
             if (!w)
                 return;
             w->MusicFilesDropped(nullptr, w, {song});
             w->OpenMusicProject(nullptr, 0);
             w->tbLipSync->click();
         }},
    };
    for (const TShot& shot : shots) {
        const int result = RunShot(shot, out);
        std::printf("%s: %s\n", qPrintable(shot.File), result == 0 ? "written" : "failed");
        if (result != 0)
            ++gFailures;
    }
    return gFailures == 0 ? 0 : 1;
}
