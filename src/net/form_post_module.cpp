// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_poster.h"

// The window's network module (setezor-net.so): the window loads it on its
// first lookup and makes its poster here.
extern "C" __attribute__((visibility("default"))) setezor::FormPost* setezor_new_form_post()
{
    return new setezor::FormPoster;
}
