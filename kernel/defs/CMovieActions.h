#pragma once

#include <functional>
#include <memory>

#include "defs/CMovieAction.h"

// "none": does nothing and finishes as soon as it begins.
class CMovieActionNone : public CMovieAction {
public:
    static constexpr const char* kNode = "none";

    CMovieActionNone();
    explicit CMovieActionNone(const CXmlNode& element);
    std::unique_ptr<CMovieAction> Clone() const override;
};

// Built by code only: calls its function once and finishes. Without a
// function the action is skipped.
class CMovieActionCallback : public CMovieAction {
    std::function<void()> m_callback;

public:
    explicit CMovieActionCallback(std::function<void()> callback);
    std::unique_ptr<CMovieAction> Clone() const override;
    bool Prepare() override { return static_cast<bool>(m_callback); }
    void OnBegin() override;
};
