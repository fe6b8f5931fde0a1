#pragma once
// The window of the tool "Debug": an empty window with one button that does
// nothing.
#include "host/Form.h"

class QPushButton;

class TFormDebug : public TForm
{
    Q_OBJECT
public:
    explicit TFormDebug(QObject* AOwner = nullptr);

    QPushButton* Button1 = nullptr;

protected:
    void FormClose(TCloseAction& Action) override;
};
