/*
 * Manages the group tree of layer nodes: each node knows its parent, owns its child list and takes
 * its name from its layer. Each node keeps its own visibility in FVisible, and a node counts as
 * shown only when it and all its ancestors are. The extended list packs the flags of every node,
 * in list order, into a text over a 64-character alphabet, with a flip mode and node count in
 * front and six flags per character, and it can read such a text back.
 */
#include "character/psd/PsdFileTree.h"

#include "character/psd/PsdFileLayer.h"

#include <vector>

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

// Deletes the subtree with an explicit stack instead of recursion, so deep nesting does not deepen
// the call stack. Each node's list is emptied and disowned before delete, so that node's
// destructor finds nothing left to free.
TPsdFileTree::~TPsdFileTree()
{
    std::vector<TPsdFileTree*> pending(FTrees.begin(), FTrees.end());
    FTrees.SetOwnsObjects(false);
    FTrees.Clear();
    while (!pending.empty()) {
        TPsdFileTree* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->FTrees.begin(), node->FTrees.end());
        node->FTrees.SetOwnsObjects(false);
        node->FTrees.Clear();
        delete node;
    }
}

// The result is ordered root first, since each step up is prepended.
QList<TPsdFileTree*> TPsdFileTree::Owners() const
{
    QList<TPsdFileTree*> owners;
    for (TPsdFileTree* p = FParent; p; p = p->FParent)
        owners.prepend(p);
    return owners;
}

QString TPsdFileTree::Name() const
{
    return FLayer ? FLayer->Name() : QString();
}

bool TPsdFileTree::IsAlways() const
{
    // A name starting with '!' marks the node.
    return Name().startsWith(QLatin1Char('!'));
}

bool TPsdFileTree::IsMultiSelect() const
{
    // True unless the name starts with '*'; a node without a layer has an empty name and so
    // answers true.
    return !Name().startsWith(QLatin1Char('*'));
}

void TPsdFileTree::SetVisible(bool Value)
{
    // SwitchVisible gets FVisible only through these getter and setter lambdas.
    SwitchVisible(
        this, Value, [](const TPsdFileTree* Node) { return Node->FVisible; },
        [](TPsdFileTree* Node, bool Shown) { Node->FVisible = Shown; });
}

// True only when the node and every ancestor are visible; a null node answers true.
bool TPsdFileTree::IsTreeEffectivelyVisible(const TPsdFileTree* Node)
{
    for (const TPsdFileTree* n = Node; n; n = n->FParent)
        if (!n->FVisible)
            return false;
    return true;
}

namespace {

// Character i of the alphabet stands for value i, matching VisibleValue.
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

QList<bool> TPsdFileTreeExs::VisibleFlags() const
{
    QList<bool> flags;
    flags.reserve(Count());
    for (const TPsdFileTree* node : *this)
        flags.append(node->FVisible);
    return flags;
}

QString TPsdFileTreeExs::VisibleString() const
{
    return VisibleStringOf(VisibleFlags(), FFlipMode);
}

// Flag k sets bit 5 − k % 6 of character 4 + k / 6, after the mode and three count characters. For
// example, 8 flags with only 0 and 7 set and mode 0 give values 32 and 16, so the text is
// "AIAAgQ".
QString TPsdFileTreeExs::VisibleStringOf(const QList<bool>& Visible, qint32 FlipMode)
{
    const int n = int(Visible.size());
    if (n == 0)
        return QString();
    QList<int> values((n + 5) / 6, 0);
    for (int k = 0; k < n; ++k)
        if (Visible[k])
            values[k / 6] |= 32 >> (k % 6);
    QString text;
    text.reserve(4 + values.size());
    // Modes above 63 cannot be written: only the low six bits are kept.
    text += QLatin1Char(VisibleAlphabet[FlipMode & 63]);
    // The count is written low six bits first across three characters, so counts above 262143 lose
    // their high bits.
    text += QLatin1Char(VisibleAlphabet[n & 63]);
    text += QLatin1Char(VisibleAlphabet[(n >> 6) & 63]);
    text += QLatin1Char(VisibleAlphabet[(n >> 12) & 63]);
    for (int v : values)
        text += QLatin1Char(VisibleAlphabet[v]);
    return text;
}

void TPsdFileTreeExs::SetVisibleString(const QString& Value)
{
    // Starts from the current flags, so a rejected or short text leaves nodes unchanged.
    QList<bool> flags = VisibleFlags();
    ReadVisibleString(Value, flags, FFlipMode);
    for (int k = 0; k < Count(); ++k)
        Items(k)->FVisible = flags[k];
}

void TPsdFileTreeExs::ReadVisibleString(const QString& Value, QList<bool>& Visible, qint32& FlipMode)
{
    // Any character outside the alphabet rejects the whole text, before anything is changed.
    if (Value.size() < 5)
        return;
    for (QChar c : Value)
        if (VisibleValue(c) < 0)
            return;
    // FlipMode is taken before the count is checked, so a text with a rejected count still sets
    // it.
    FlipMode = VisibleValue(Value[0]);
    const qint64 count = VisibleValue(Value[1]) + VisibleValue(Value[2]) * 64 + VisibleValue(Value[3]) * 4096;
    const qint64 nodes = Visible.size();
    // A count of 0 or more than twice the node count rejects the text. Counts above the node count
    // are accepted, but only the first nodes are read.
    if (count == 0 || count > 2 * nodes)
        return;
    for (qint64 k = 0; k < count && k < nodes; ++k) {
        const qsizetype at = 4 + k / 6;
        if (at >= Value.size())
            break; // the text ends early: the remaining nodes keep their state
        Visible[k] = (VisibleValue(Value[at]) >> (5 - k % 6)) & 1;
    }
}
