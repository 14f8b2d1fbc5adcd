#include "AsUser.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace orvex::test {

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr gid_t kExtraGroup = 4242;  // any group id serves; it needs no name
}  // namespace

COrdinaryUser COrdinaryUser::Get() {
    if (geteuid() == 0) return {kNobody, kNoGroup, kExtraGroup};
    COrdinaryUser u{geteuid(), getegid(), static_cast<gid_t>(-1)};
    gid_t groups[64];
    const int n = getgroups(64, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != u.gid) u.extraGroup = groups[i];
    return u;
}

void COrdinaryUser::Own(const std::string& path, unsigned mode) const {
    if (geteuid() == 0 && lchown(path.c_str(), uid, gid) != 0) std::perror(path.c_str());
    if (chmod(path.c_str(), mode) != 0) std::perror(path.c_str());
}

// The effective ids change, the real and saved ones stay root, so that the
// destructor can take root's ids back.
CAsUser::CAsUser(const COrdinaryUser& user) {
    if (geteuid() != 0) return;
    m_gid = getegid();
    m_groups.resize(static_cast<std::size_t>(getgroups(0, nullptr)));
    m_groups.resize(static_cast<std::size_t>(getgroups(static_cast<int>(m_groups.size()), m_groups.data())));
    const gid_t extra = user.extraGroup;
    if (setgroups(1, &extra) != 0 || setegid(user.gid) != 0 || seteuid(user.uid) != 0) {
        std::perror("CAsUser");
        std::abort();  // a test that believes it runs unprivileged must not go on as root
    }
    m_switched = true;
}

CAsUser::~CAsUser() {
    if (!m_switched) return;
    if (seteuid(0) != 0 || setegid(m_gid) != 0 || setgroups(m_groups.size(), m_groups.data()) != 0) {
        std::perror("~CAsUser");
        std::abort();
    }
}

}  // namespace orvex::test
