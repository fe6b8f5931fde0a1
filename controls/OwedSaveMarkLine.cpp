#include "controls/OwedSaveMarkLine.h"

#include "controls/OwedSaves.h"

#include <QLabel>

QLabel* NewOwedSaveMarkLine(QWidget* Window)
{
    auto* line = new QLabel(Window);
    line->setObjectName(QStringLiteral("LabelStatus"));
    line->setWordWrap(true);
    line->hide();
    SetOwedSaveMark(Window, [line](const QString& Mark) {
        line->setText(Mark);
        line->setVisible(!Mark.isEmpty());
    });
    return line;
}
