#pragma once
// For classes that write and read their settings text straight from their
// fields: whether the published properties are still exactly the ones that
// code knows, so that a property added later is never left out.
#include <QMetaObject>
#include <QStringView>

#include <initializer_list>

// True when Class publishes exactly Names, in that order, each readable,
// writable and stored.
bool PublishesExactly(const QMetaObject* Class, std::initializer_list<QStringView> Names);
