#pragma once

#include "SettingsFixture.h"

#include <memory>

// A fresh settings store and a bare window of Bare (tabs of views, the parts the features
// under test take), made after the store and gone before it.
template <typename Bare>
class BareWindowFixture : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_bare = std::make_unique<Bare>();
    }
    void TearDown() override
    {
        m_bare.reset();
        SettingsFixture::TearDown();
    }

    std::unique_ptr<Bare> m_bare;
};
