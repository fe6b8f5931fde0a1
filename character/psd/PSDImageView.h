#pragma once
// TPSDImageView: what one drawing of a layered picture shows, as a value:
// which nodes of the picture's flat list are switched on (in list order:
// each group after its contents, the root last) and the flip mode the
// drawing is mirrored by where it is shown (0 none, 1 left-right,
// 2 top-bottom, 3 both). Part, mouth and eye choices and the mirror-layer
// variants all come down to which nodes are on. A view is made from one
// load of one picture; the picture's own visibility (the costume being
// edited) is one such view, and others are made from it without changing it.
#include <QList>
#include <QtGlobal>

struct TPSDImageView
{
    QList<bool> Visible;
    qint32 FlipMode = 0;

    bool operator==(const TPSDImageView&) const = default;
};
