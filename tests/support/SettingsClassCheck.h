#pragma once
// Checks every class of the settings-class registry: created by its
// constructor, it reports its own class name (it has Q_OBJECT) and publishes
// its own properties first, each of a kind the settings text handles.
#include "persistence/PublishedProperties.h"
#include "persistence/SettingsClassRegistry.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cstring>

inline void ExpectRegisteredSettingsClassesPublishTheirProperties(std::initializer_list<const char*> Expected)
{
    for (const char* name : Expected) {
        bool found = false;
        for (const TSettingsClassInfo& info : TSettingsClassRegistry::All())
            found = found || std::strcmp(info.Name, name) == 0;
        EXPECT_TRUE(found) << name << " is not registered";
    }
    for (const TSettingsClassInfo& info : TSettingsClassRegistry::All()) {
        SCOPED_TRACE(info.Name);
        const std::unique_ptr<QObject> o = info.Create();
        const QMetaObject* mo = o->metaObject();
        EXPECT_STREQ(mo->className(), info.Name);
        const QList<TPublishedProperty>& list = PublishedProperties(o.get());
        const int own = mo->propertyCount() - mo->propertyOffset();
        ASSERT_GE(list.size(), own);
        for (int i = 0; i < own; ++i) {
            EXPECT_EQ(list[i].Name(), QString::fromLatin1(mo->property(mo->propertyOffset() + i).name()));
            EXPECT_NE(list[i].Kind(), TPropertyKind::Unsupported) << list[i].Name().toStdString();
        }
    }
}
