#include "host/SettingsClasses.h"
#include "persistence/PublishedProperties.h"
#include "persistence/SettingsClassRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Without Q_OBJECT a settings class reports its base's name and silently
// loses every property it declares.
TEST(HostSettingsClasses, EveryRegisteredClassPublishesItsOwnProperties)
{
    RegisterHostSettingsClasses();
    int host = 0;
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
        ++host;
    }
    EXPECT_GE(host, 7);
}
