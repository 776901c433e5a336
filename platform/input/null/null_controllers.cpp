// No controllers: the backend of machines (and tests) without SDL's
// controller support.
#include "platform/input/controller_backend.h"

namespace Plat::Input {

namespace {

class NullControllerBackend final : public ControllerBackend {
public:
    void Update() override {}
    std::vector<ControllerInfo> Enumerate() override { return {}; }
    ControllerPort* Open(const Guid&) override { return nullptr; }
    u32 Generation() override { return 0; }
};

}  // namespace

ControllerBackend* CreateNullControllerBackend() { return new NullControllerBackend(); }

}  // namespace Plat::Input
