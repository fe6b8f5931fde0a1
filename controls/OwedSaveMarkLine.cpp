#include "controls/OwedSaveMarkLine.h"

#include "controls/OwedSaves.h"

#include <QLabel>
#include <QPointer>

QLabel* NewOwedSaveMarkLine(QWidget* Window)
{
    auto* line = new QLabel(Window);
    line->setObjectName(QStringLiteral("LabelStatus"));
    line->setWordWrap(true);
    line->hide();
    // The line may go before the window's end lets the mark go.
    SetOwedSaveMark(Window, [line = QPointer<QLabel>(line)](const QString& Mark) {
        if (!line)
            return;
        line->setText(Mark);
        line->setVisible(!Mark.isEmpty());
    });
    return line;
}
