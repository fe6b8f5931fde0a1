#include "host/HostSettingsClasses.h"
#include "support/SettingsClassCheck.h"

TEST(HostSettingsClasses, AliasFileAndBindingClassesPublishTheirProperties)
{
    RegisterHostSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties(
        {"TAliasFrameItem", "TAliasSectionItem", "TALiasItem", "TAliasControl", "TAviUtl2RTTIBind",
         "TAviUtl2RTTIBindItemFloat", "TAviUtl2RTTIBindItemStr"});
}
