#include "host/HostSettingsClasses.h"
#include "support/AliasManagerFixture.h"
#include "support/SettingsClassCheck.h"

// The alias builder among the classes fixes the data folder when it is
// created, so the walk runs inside a temporary home.
class HostSettingsClasses : public AliasManagerTest
{
};

TEST_F(HostSettingsClasses, AliasFileAndBindingClassesPublishTheirProperties)
{
    RegisterHostSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties(
        {"TAliasFrameItem", "TAliasSectionItem", "TALiasItem", "TAliasControl", "TAviUtl2RTTIBind",
         "TAviUtl2RTTIBindItemFloat", "TAviUtl2RTTIBindItemStr"});
}
