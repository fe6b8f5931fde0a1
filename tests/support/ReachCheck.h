#pragma once
// Whether a user can reach every control of a window and read every text in
// it: each visible button, label and list lies inside its window (inside
// every widget around it) unless it sits in a scroll area, which can be
// scrolled to; a list whose rows run past its bottom can be scrolled; no
// label's or button's text is wider than the room it is given; neighbouring
// buttons do not cover each other, nor does any other widget lie over a
// button where a click would land; a control a user works with (a tab strip,
// a list, a button, an edit box, a combo box) that is shown has room on the
// screen; a tool bar shows no two separators side by side. The page bars of
// a window (tool bars whose buttons switch pages) are clicked through, so
// that every page is checked.
#include "controls/ToolBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTextDocument>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace reach {

inline QString NameOf(const QWidget* W)
{
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(W))
        text = b->text();
    else if (const auto* l = qobject_cast<const QLabel*>(W))
        text = l->text();
    QStringList path;
    for (const QWidget* p = W; p && !p->isWindow(); p = p->parentWidget())
        path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(W->metaObject()->className()), text, path.join(QLatin1Char('/')));
}

// The scroll area whose viewport holds W, nil when there is none.
inline QAbstractScrollArea* ScrollAreaAround(const QWidget* W)
{
    for (const QWidget* p = W->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p)
                return area;
    return nullptr;
}

inline bool IsViewport(const QWidget* W)
{
    auto* area = qobject_cast<const QAbstractScrollArea*>(W->parentWidget());
    return area && area->viewport() == W;
}

// W's rectangle lies inside every widget around it up to its window, or up to
// the viewport of the scroll area that can bring it into view: inside a
// scrolled page a control cut by its own panel stays cut however far the
// page is scrolled.
inline bool InsideItsWindow(const QWidget* W)
{
    QRect r = W->rect();
    const QWidget* child = W;
    for (const QWidget* p = W->parentWidget(); p; p = p->parentWidget()) {
        r.translate(child->pos());
        if (IsViewport(p))
            return true; // scrolled into view; the area itself is checked on its own
        if (!p->rect().contains(r))
            return false;
        if (p->isWindow())
            return true;
        child = p;
    }
    return true;
}

inline bool IsSeparator(const QWidget* W)
{
    const auto* tool = qobject_cast<const TToolButton*>(W);
    return tool && tool->Style() == TToolButtonStyle::tbsSeparator;
}

// A control a user clicks, types into or chooses from; shown without width
// or height it cannot be reached at all.
inline bool HasARole(const QWidget* W)
{
    // A header may be folded away: the list under it is the control.
    if (IsSeparator(W) || qobject_cast<const QHeaderView*>(W))
        return false;
    return qobject_cast<const QTabBar*>(W) || qobject_cast<const QAbstractItemView*>(W)
           || qobject_cast<const QAbstractButton*>(W) || qobject_cast<const QLineEdit*>(W)
           || qobject_cast<const QComboBox*>(W) || qobject_cast<const QAbstractSpinBox*>(W);
}

inline QString PlainText(const QLabel* L)
{
    if (L->textFormat() == Qt::PlainText || (L->textFormat() == Qt::AutoText && !Qt::mightBeRichText(L->text())))
        return L->text();
    QTextDocument doc;
    doc.setHtml(L->text());
    return doc.toPlainText();
}

inline void CheckOne(QWidget* W, QStringList& Problems)
{
    if (HasARole(W) && (W->width() <= 0 || W->height() <= 0))
        Problems << QStringLiteral("shown without room: %1 (%2 x %3)").arg(NameOf(W)).arg(W->width()).arg(W->height());
    const bool button = qobject_cast<QAbstractButton*>(W);
    const auto* label = qobject_cast<QLabel*>(W);
    auto* area = qobject_cast<QAbstractScrollArea*>(W);
    if (!button && !label && !area)
        return;
    if (!InsideItsWindow(W))
        Problems << QStringLiteral("out of reach: ") + NameOf(W);
    if (ScrollAreaAround(W))
        return; // the rest is reached by scrolling (a cell editor, a page in a scroll box)
    const QFontMetrics fm = W->fontMetrics();
    if (label && !label->text().isEmpty() && label->pixmap().isNull()) {
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                Problems << QStringLiteral("text cut: ") + NameOf(W);
        } else {
            for (const QString& line : PlainText(label).split(QLatin1Char('\n')))
                if (fm.horizontalAdvance(line) > label->contentsRect().width())
                    Problems << QStringLiteral("text cut: ") + NameOf(W);
        }
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(W)) {
        const auto* tool = qobject_cast<const TToolButton*>(W);
        const bool separator = tool && tool->Style() == TToolButtonStyle::tbsSeparator;
        const auto* qtb = qobject_cast<const QToolButton*>(W);
        const bool textShown = !qtb || qtb->toolButtonStyle() != Qt::ToolButtonIconOnly;
        if (!separator && textShown && !b->text().isEmpty()) {
            QString text = b->text();
            text.remove(QLatin1Char('&'));
            if (fm.horizontalAdvance(text) + 4 > b->width())
                Problems << QStringLiteral("text cut: ") + NameOf(W);
        }
    }
    if (area && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && area->verticalScrollBar()->maximum() > 0)
        Problems << QStringLiteral("rows below the edge cannot be scrolled to: ") + NameOf(W);
}

// Two separators side by side in a tool bar: a doubled groove with no
// button between.
inline void CheckSeparators(QWidget* Window, QStringList& Problems)
{
    for (TToolBar* bar : Window->findChildren<TToolBar*>()) {
        if (!bar->isVisible())
            continue;
        // The last button shown; a separator counts even where the bar folds
        // it to no width, since the two were made as a pair.
        const QWidget* last = nullptr;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            const TToolButton* b = bar->Buttons(i);
            if (!b->isVisible() || (b->width() <= 0 && !IsSeparator(b)))
                continue;
            if (last && IsSeparator(last) && IsSeparator(b) && last->y() == b->y())
                Problems << QStringLiteral("two separators side by side: ") + NameOf(b);
            last = b;
        }
    }
}

// Neighbouring buttons that cover each other.
inline void CheckOverlaps(QWidget* Window, QStringList& Problems)
{
    QList<QWidget*> parents = Window->findChildren<QWidget*>();
    parents << Window;
    for (QWidget* parent : parents) {
        QList<QAbstractButton*> buttons;
        for (QObject* o : parent->children())
            if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isVisible() && b->width() > 0)
                buttons << b;
        for (int i = 0; i < buttons.size(); ++i)
            for (int j = i + 1; j < buttons.size(); ++j)
                if (buttons[i]->geometry().intersects(buttons[j]->geometry()))
                    Problems << QStringLiteral("covers another button: ") + NameOf(buttons[i]) + QStringLiteral(" / ")
                                    + NameOf(buttons[j]);
    }
}

// A button that another widget lies over: a click on its middle lands on
// that widget instead.
inline void CheckCovered(QWidget* Window, QStringList& Problems)
{
    for (QAbstractButton* b : Window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->window() != Window || b->width() <= 0 || b->height() <= 0 || IsSeparator(b)
            || ScrollAreaAround(b) || !InsideItsWindow(b))
            continue;
        const QWidget* hit = Window->childAt(b->mapTo(Window, b->rect().center()));
        if (hit && hit != b && !b->isAncestorOf(hit))
            Problems << QStringLiteral("covered by %1 %2 x %3 at (%4, %5): %6")
                            .arg(QString::fromLatin1(hit->metaObject()->className()))
                            .arg(hit->width())
                            .arg(hit->height())
                            .arg(hit->mapTo(Window, QPoint()).x())
                            .arg(hit->mapTo(Window, QPoint()).y())
                            .arg(NameOf(b));
    }
}

inline void CheckPage(QWidget* Window, const QString& Page, QStringList& Problems)
{
    QStringList found;
    for (QWidget* w : Window->findChildren<QWidget*>())
        if (w->isVisible() && w->window() == Window)
            CheckOne(w, found);
    CheckOverlaps(Window, found);
    CheckCovered(Window, found);
    CheckSeparators(Window, found);
    for (const QString& p : found)
        Problems << Page + QStringLiteral(": ") + p;
}

// A bar whose buttons switch pages: flat, every button a check button that
// keeps its page down (see TToolBarPanelManager).
inline bool IsPageBar(const TToolBar* Bar)
{
    if (!Bar->Flat() || Bar->ButtonCount() < 2)
        return false;
    for (int i = 0; i < Bar->ButtonCount(); ++i) {
        const TToolButton* b = Bar->Buttons(i);
        if (b->Style() != TToolButtonStyle::tbsCheck || b->Grouped() || b->AllowAllUp())
            return false;
    }
    return true;
}

inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

// The pages the last check visited, by name, for a test that makes sure a
// page it cares about was among them.
inline QStringList& VisitedPages()
{
    static QStringList pages;
    return pages;
}

inline void VisitPages(QWidget* Window, const QString& Page, QSet<const TToolBar*>& Seen, QStringList& Problems)
{
    Settle();
    VisitedPages() << Page;
    CheckPage(Window, Page, Problems);
    // The page bars shown now, inner ones first: switching an outer page may
    // close the inner pages (the costume editor goes with the costume page).
    // All of them are taken at once, so that a page reached through one bar
    // does not switch another bar shown at the same time.
    QList<TToolBar*> bars;
    for (TToolBar* bar : Window->findChildren<TToolBar*>())
        if (!Seen.contains(bar) && bar->isVisible() && bar->window() == Window && IsPageBar(bar))
            bars << bar;
    auto depth = [](const QWidget* W) {
        int d = 0;
        for (; W; W = W->parentWidget())
            ++d;
        return d;
    };
    std::stable_sort(bars.begin(), bars.end(),
                     [&](const TToolBar* A, const TToolBar* B) { return depth(A) > depth(B); });
    for (TToolBar* bar : bars)
        Seen.insert(bar);
    for (TToolBar* bar : bars) {
        if (!bar->isVisible())
            continue;
        // The first page last: it may be the one that closes what the
        // others show (the music window's file page hides the song's pages
        // until a song is opened again).
        for (int k = 1; k <= bar->ButtonCount(); ++k) {
            TToolButton* b = bar->Buttons(k % bar->ButtonCount());
            if (!b->isEnabled() || !b->isVisible())
                continue;
            b->click();
            VisitPages(Window, Page + QStringLiteral(" > ") + b->Caption(), Seen, Problems);
        }
        if (bar->ButtonCount() > 0 && bar->Buttons(0)->isEnabled())
            bar->Buttons(0)->click();
        Settle();
    }
}

// Every problem of Window and of each of its pages, as lines naming the page
// and the control: at the size the window has, and again at the smallest
// size a user can drag it to (the window is given its size back after).
inline QStringList Unreachable(QWidget* Window, const QString& Name)
{
    QStringList problems;
    VisitedPages().clear();
    {
        QSet<const TToolBar*> seen;
        VisitPages(Window, Name, seen, problems);
    }
    const QSize size = Window->size();
    Window->resize(1, 1); // the window's minimum size holds it
    Settle();
    {
        QSet<const TToolBar*> seen;
        VisitPages(Window,
                   QStringLiteral("%1 at its smallest size %2 x %3").arg(Name).arg(Window->width()).arg(Window->height()),
                   seen, problems);
    }
    Window->resize(size);
    Settle();
    problems.removeDuplicates();
    return problems;
}

} // namespace reach
