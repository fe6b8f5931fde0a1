#pragma once
// The music tool window (tool 5 "Music" of the desktop program).
#include "host/Form.h"
#include "persistence/RTTIFormPosition.h"

#include <memory>

class TFormMusic : public TToolForm
{
    Q_OBJECT
public:
    explicit TFormMusic(QObject* AOwner = nullptr);
    ~TFormMusic() override;
};

// True from the music window's show handler to its close handler.
extern bool MusicOpen;
