#pragma once
// Root passes every permission check; for the calling thread this takes the
// overriding capabilities away, as for an ordinary user, until freed.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace QuilloryTest {

class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (syscall(SYS_capget, &_header, _saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        _lowered = syscall(SYS_capset, &_header, lowered) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (_lowered)
            syscall(SYS_capset, &_header, _saved);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
    bool _lowered = false;
};

} // namespace QuilloryTest
