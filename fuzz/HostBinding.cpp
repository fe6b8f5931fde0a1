// The binding load over the simulated host: the input gives the texts of the
// bound host items (split at NUL bytes), the bindings read them into the
// properties of a settings object (numbers into a whole-number and a
// fractional property, and a text), then write them back into the host and
// read them again. What the properties hold after the first load must survive that
// trip unchanged, and a number bound to a whole-number property must hold the
// nearest whole number of the clamped host value.
#include "fuzz/support/FuzzSupport.h"

#include "host/AviUtl2RTTIBind.h"
#include "host/HostEdit.h"
#include "support/SimHost.h"

#include <QList>

#include <cmath>

namespace {

class TFuzzBind : public TAviUtl2RTTIBind
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(double Zoom MEMBER FZoom)
    Q_PROPERTY(QString Layers MEMBER FLayers)
public:
    TFuzzBind()
    {
        SetAviEffect(QStringLiteral("Effect"));
        AddFloat(QStringLiteral("Count"), QStringLiteral("Count"), -1000, 1000);
        AddFloat(QStringLiteral("Zoom"), QStringLiteral("Zoom"), 0, 5000);
        AddStr(QStringLiteral("Layers"), QStringLiteral("Layers"));
    }

    int FCount = 7;
    double FZoom = 100;
    QString FLayers = QStringLiteral("unset");
};

const char* const kItems[] = {"Count", "Zoom", "Layers"};

QStringList Values(TFuzzBind& Bind)
{
    QStringList lines;
    Bind.SerializeToStrings(&Bind, lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QList<QByteArray> parts = fuzz::Bytes(Data, Size).split('\0');
    TSimHost host;
    EditHandle = host.Handle();
    const ObjectHandle obj = host.AddObject(1, 0, 99);
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        host.SetItem(obj, QStringLiteral("Effect"), QLatin1String(kItems[i]), QString::fromUtf8(parts[i]));
    host.Focus = obj;

    TFuzzBind bind;
    if (bind.LoadFromAviUtl2Object()) {
        const auto* count = static_cast<const TAviUtl2RTTIBindItemFloat*>(bind.Items()[0]);
        if (count->WasRead())
            fuzz::Require(bind.FCount == int(std::lround(count->FloatValue())),
                          QStringLiteral("host number %1 set the whole-number property to %2")
                              .arg(count->FloatValue())
                              .arg(bind.FCount));
        const QStringList loaded = Values(bind);
        fuzz::Require(bind.SaveToAviUtl2Object(), "the focused object refused a save");
        fuzz::Require(bind.LoadFromAviUtl2Object(), "the saved object does not load");
        fuzz::Require(Values(bind) == loaded, QStringLiteral("bound values do not read back:\n%1\nas:\n%2")
                                                  .arg(loaded.join(u'\n'), Values(bind).join(u'\n')));
    }
    HostEditShutdown();
    return 0;
}

#include "HostBinding.moc"
