#pragma once

#include "SettingsFixture.h"

#include <memory>

// Fresh settings and a bare window of Bare (tabs of views, the parts the features under
// test take), made over the settings and gone before them.
template <typename Bare>
class BareWindowFixture : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_bare = std::make_unique<Bare>(settings());
    }
    void TearDown() override
    {
        m_bare.reset();
        SettingsFixture::TearDown();
    }

    std::unique_ptr<Bare> m_bare;
};
