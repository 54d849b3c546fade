#include "audio/movie/movie_pacing.h"

#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_report.h"
#include "audio/movie/movie_stream.h"
#include "audio/movie/movie_timer.h"
#include "audio/movie/movie_trees.h"
#include "audio/movie/movie_video.h"

namespace {

MovieTrack* pacing_track(const Movie* m) {
    return m->pacing_track >= 0 ? m->tracks[m->pacing_track] : nullptr;
}

uint32_t played_bytes(MovieTrack* track) {
    return movie_sound_binding.position ? movie_sound_binding.position(track) : 0;
}

bool should_skip(Movie* m) {
    MovieTrack* track = pacing_track(m);
    if (!track || track->no_data) return false;
    if (played_bytes(track) < track->skip_at_x128 / 128) return false;
    m->audio_wait = 0;  // the next wait does not wait either
    return true;
}

uint32_t wait_for_audio(Movie* m, MovieTrack* track) {
    if (!m->audio_wait) return 0;
    if (played_bytes(track) >= track->expected_x128 / 128) {
        m->audio_wait = 0;
        return 0;
    }
    movie_fill_read_ahead(m);
    return 1;
}

// Without a frame time nothing waits, yet the first poll of every frame still reports a wait,
// so that the caller looks at its keys once a frame.
uint32_t first_poll_of_frame(Movie* m) {
    if (m->late) return 0;
    m->late = 1;  // until the next frame is parsed
    movie_fill_read_ahead(m);
    return 1;
}

uint32_t wait_for_clock(Movie* m) {
    if (m->late) return 0;
    const uint32_t now = read_movie_timer() * 100;
    if (m->next_deadline == kMovieNoDeadline || now < m->next_deadline) {
        if (m->next_deadline == kMovieNoDeadline) m->next_deadline = now + m->frame_time;
        movie_fill_read_ahead(m);
        return 1;
    }
    // A frame between one and two frame times late keeps the schedule, so the next one is
    // due at once; otherwise the schedule starts again from now.
    const uint32_t deadline = m->next_deadline;
    const uint32_t late_by = now - deadline;
    const bool on_schedule = late_by >= m->frame_time && late_by <= 2 * m->frame_time;
    m->next_deadline = (on_schedule ? deadline : now) + m->frame_time;
    m->late = 1;
    return 0;
}

}  // namespace

uint32_t movie_do_frame(Movie* m) {
    if (!m) return 0;
    if (m->new_palette) m->palette_frame = static_cast<int32_t>(m->current_frame);
    movie_decode_frame_audio(m);
    const bool skip = m->frame_time != 0 && should_skip(m);
    if (m->output && !skip && m->frame_video &&
        !decode_movie_video(m->frame_video, m->frame_end, *m->work_area, *m->output)) {
        report_movie_problem(m, "the video of frame %u ends early", m->current_frame);
    }
    movie_service_sound();
    return skip ? 1 : 0;
}

uint32_t movie_wait(Movie* m) {
    if (!m) return 0;
    movie_service_sound();
    if (m->frame_time == 0) return first_poll_of_frame(m);
    if (MovieTrack* track = pacing_track(m)) return wait_for_audio(m, track);
    return wait_for_clock(m);
}
