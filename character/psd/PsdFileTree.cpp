#include "character/psd/PsdFileTree.h"

#include "character/psd/PsdFileLayer.h"

TPsdFileTree* TPsdFileTrees::Add()
{
    auto* node = new TPsdFileTree;
    Add(node);
    return node;
}

int TPsdFileTrees::IndexOfLayer(const TPsdFileLayer* Layer) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Layer() == Layer)
            return i;
    return -1;
}

QString TPsdFileTree::Name() const
{
    return FLayer ? FLayer->Name() : QString();
}

bool TPsdFileTree::IsAlways() const
{
    return Name().startsWith(QLatin1Char('!'));
}

bool TPsdFileTree::IsMultiSelect() const
{
    return !Name().startsWith(QLatin1Char('*'));
}

void TPsdFileTree::SetVisible(bool Value)
{
    if (IsMultiSelect()) {
        if (!Value && IsAlways())
            return;
        FVisible = Value;
        // A node deep inside groups shows its group; a node directly inside
        // a top-level group leaves that group as it is.
        if (FOwners.size() >= 2)
            FOwners.last()->SetVisible(true);
        return;
    }
    if (FOwners.isEmpty()) {
        FVisible = Value;
        return;
    }
    TPsdFileTree* parent = FOwners.last();
    for (TPsdFileTree* sibling : parent->FTrees)
        if (sibling != this && sibling->FVisible && sibling->FLevel != -1 && !sibling->IsMultiSelect())
            sibling->FVisible = false;
    if (Value)
        FVisible = true;
    parent->SetVisible(true);
}

bool TPsdFileTree::IsTreeEffectivelyVisible(const TPsdFileTree* Node)
{
    if (!Node)
        return true;
    if (!Node->FVisible)
        return false;
    for (const TPsdFileTree* owner : Node->FOwners)
        if (!owner->FVisible)
            return false;
    return true;
}

namespace {

const char VisibleAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The value of a character of the alphabet, -1 for any other.
int VisibleValue(QChar Ch)
{
    const char16_t c = Ch.unicode();
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'-')
        return 62;
    if (c == u'_')
        return 63;
    return -1;
}

} // namespace

QString TPsdFileTreeExs::VisibleString() const
{
    const int n = Count();
    if (n == 0)
        return QString();
    QList<int> values((n + 5) / 6, 0);
    for (int k = 0; k < n; ++k)
        if (Items(k)->FVisible)
            values[k / 6] |= 32 >> (k % 6);
    QString text;
    text.reserve(4 + values.size());
    // Modes above 63 cannot be written: only the low six bits are kept.
    text += QLatin1Char(VisibleAlphabet[FFlipMode & 63]);
    text += QLatin1Char(VisibleAlphabet[n & 63]);
    text += QLatin1Char(VisibleAlphabet[(n >> 6) & 63]);
    text += QLatin1Char(VisibleAlphabet[(n >> 12) & 63]);
    for (int v : values)
        text += QLatin1Char(VisibleAlphabet[v]);
    return text;
}

void TPsdFileTreeExs::SetVisibleString(const QString& Value)
{
    if (Value.size() < 5)
        return;
    for (QChar c : Value)
        if (VisibleValue(c) < 0)
            return;
    FFlipMode = VisibleValue(Value[0]);
    const qint64 count = VisibleValue(Value[1]) + VisibleValue(Value[2]) * 64 + VisibleValue(Value[3]) * 4096;
    if (count == 0 || count > 2 * qint64(Count()))
        return;
    for (qint64 k = 0; k < count && k < Count(); ++k) {
        const qsizetype at = 4 + k / 6;
        if (at >= Value.size())
            break; // the text ends early: the remaining nodes keep their state
        Items(int(k))->FVisible = (VisibleValue(Value[at]) >> (5 - k % 6)) & 1;
    }
}
