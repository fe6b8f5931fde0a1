#pragma once
// Walks every registered settings class and checks that it publishes its own
// properties: a class that lost its Q_OBJECT reports its base's name and
// silently loses every Q_PROPERTY it declares. Each test program calls its
// libraries' Register...SettingsClasses functions first; Expected names
// classes that must be among the registered ones.
#include "persistence/PublishedProperties.h"
#include "persistence/SettingsClassRegistry.h"
#include "support/QtPrinters.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

inline void ExpectRegisteredSettingsClassesPublishTheirProperties(std::initializer_list<const char*> Expected = {})
{
    ASSERT_FALSE(TSettingsClassRegistry::All().empty());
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
