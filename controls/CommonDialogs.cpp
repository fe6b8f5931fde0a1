/*
 * Runs the dialog objects on Qt's standard dialogs unless another runner is set: each call copies
 * the object's settings into the Qt dialog and writes the choice back only on OK.
 */
#include "controls/CommonDialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>

namespace {

class TQtDialogRunner : public ICommonDialogRunner
{
public:
    bool ExecuteColor(TColorDialog& Dialog, QWidget* Parent) override
    {
        // QColorDialog answers Cancel with an invalid colour; only red, green and blue are written
        // back, so alpha is dropped.
        const QColor c = QColorDialog::getColor(platform::ColorToQColor(Dialog.Color()), Parent);
        if (!c.isValid())
            return false;
        Dialog.SetColor(platform::RGBColor(c.red(), c.green(), c.blue()));
        return true;
    }

    bool ExecuteFont(TFontDialog& Dialog, QWidget* Parent) override
    {
        bool ok = false;
        // ok stays false on Cancel, and the font is then left as it was.
        const QFont f = QFontDialog::getFont(&ok, Dialog.Font(), Parent);
        if (ok)
            Dialog.SetFont(f);
        return ok;
    }

    bool ExecuteOpen(TOpenDialog& Dialog, QWidget* Parent) override
    {
        QFileDialog d(Parent, Dialog.Title(), Dialog.DefaultFolder(), Dialog.Filter());
        d.setAcceptMode(QFileDialog::AcceptOpen);
        // Picking folders wins over multi-selection, and the default suffix applies only to files.
        if (Dialog.Options() & ofPickFolders) {
            d.setFileMode(QFileDialog::Directory);
            d.setOption(QFileDialog::ShowDirsOnly, true);
        } else {
            d.setFileMode((Dialog.Options() & ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                                  : QFileDialog::ExistingFile);
            if (!Dialog.DefaultExt().isEmpty())
                d.setDefaultSuffix(Dialog.DefaultExt());
        }
        if (!Dialog.FileName().isEmpty())
            d.selectFile(Dialog.FileName());
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return false;
        // The first chosen path becomes FileName and all of them Files, with the platform's
        // separators.
        QStringList files;
        for (const QString& file : d.selectedFiles())
            files << QDir::toNativeSeparators(file);
        Dialog.SetFileName(files.constFirst());
        Dialog.SetFiles(files);
        return true;
    }

    int ShowModal(QDialog& Dialog) override { return Dialog.exec(); }
};

TQtDialogRunner GQtRunner;
ICommonDialogRunner* GRunner = nullptr;

} // namespace

QString OpenDialogFilter(const QString& Types)
{
    // The catch-all pattern (*) is always offered, after the given types.
    const QString all = QStringLiteral("すべてのファイル (*)");
    return Types.isEmpty() ? all : Types + QStringLiteral(";;") + all;
}

ICommonDialogRunner& CommonDialogRunner()
{
    return GRunner ? *GRunner : GQtRunner;
}

ICommonDialogRunner* SetCommonDialogRunner(ICommonDialogRunner* Runner)
{
    // The answer is null while Qt's runner is in use, so passing it back later restores the
    // earlier runner.
    ICommonDialogRunner* old = GRunner;
    GRunner = Runner;
    return old;
}
