#include "monitor/ShellCommandTarget.h"

namespace {

// Set and read on the event loop only.
ShellCommandTarget::Provider& TheProvider()
{
    static ShellCommandTarget::Provider provider;
    return provider;
}

}  // namespace

void ShellCommandTarget::SetProvider(Provider provider)
{
    TheProvider() = std::move(provider);
}

ShellCommandTarget* ShellCommandTarget::Shared()
{
    const Provider& provider = TheProvider();
    return provider ? provider() : nullptr;
}
