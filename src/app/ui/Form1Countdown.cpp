// The main window's side of its countdowns: what the countdown panel is given.
#include "app/ui/Form1.h"

#include "app/ui/CountdownLink.h"

CountdownLink* Form1::makeCountdownLink()
{
    CountdownLink::Context c;
    c.window = this;
    c.options = m_options;
    c.shown = m_shown;
    c.audio = m_audio;
    c.session = m_session;
    c.exiting = [this] { return m_exiting; };
    return new CountdownLink(std::move(c), this);
}
