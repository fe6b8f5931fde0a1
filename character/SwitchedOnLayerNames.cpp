/*
 * Lists the names of layers whose own flag is hidden but whose picture node is visible, in tree
 * order and space-separated, each name stripped of leading marks.
 */
#include "character/SwitchedOnLayerNames.h"

#include "character/psd/PSDImage.h"

QString StripLayerMarks(const QString& Name)
{
    static const QString Marks = QStringLiteral("*!#@+- ");
    qsizetype i = 0;
    // Example: "*! Eyes " loses "*", "!" and the space, and trimming gives "Eyes".
    while (i < Name.size() && (Marks.contains(Name[i]) || Name[i].isSpace()))
        ++i;
    return Name.mid(i).trimmed();
}

void CollectSwitchedOnLayerNames(const TPsdFileTrees& List, QString& Text)
{
    for (const TPsdFileTree* node : List) {
        const TPsdFileLayer* layer = node->Layer();
        if (!layer)
            continue;
        if (!layer->Visible() && node->Visible()) {
            if (!Text.isEmpty())
                Text += QLatin1Char(' ');
            Text += StripLayerMarks(layer->Name());
        }
        // Children are visited whatever their parent's state, so a switched-on layer inside a
        // hidden group is still listed.
        CollectSwitchedOnLayerNames(node->Trees(), Text);
    }
}

QString GetSwitchedOnLayerNames(TPSDImage* Image)
{
    QString text;
    if (Image)
        CollectSwitchedOnLayerNames(Image->Trees(), text);
    return text;
}

QString SwitchedOnLayersName(TPSDImage* Image, const QString& WhenNone)
{
    const QString names = GetSwitchedOnLayerNames(Image);
    return names.isEmpty() ? WhenNone : names;
}
