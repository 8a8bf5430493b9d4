// The four music loops as small scores. Melodies are written bar by bar: "e5.2" is E5 for two
// eighths, "r.2" a rest; every bar of 4/4 holds eight eighths. Chords are one per bar.
// The accompaniment (bass, chords, drums) is generated from the chords by the named patterns.

const A_MAIN = [
  'e5.2 g5.2 c6.3 g5.1', 'b5.2 a5.1 g5.1 d5.4', 'c6.2 b5.1 a5.1 e5.2 a5.2', 'a5.2 g5.1 f5.1 c5.4',
  'e5.1 f5.1 g5.2 e5.2 c5.2', 'd5.1 e5.1 f5.2 d5.2 b4.2', 'a4.2 c5.2 f5.2 a5.2', 'g5.3 f5.1 e5.2 d5.2',
];
const B_MAIN = [
  'a5.3 g5.1 f5.2 a5.2', 'g5.3 f5.1 e5.2 d5.2', 'e5.2 g5.2 b5.2 g5.2', 'a5.4 e5.2 r.2',
  'f5.2 e5.1 d5.1 a5.2 f5.2', 'g5.2 f5.1 e5.1 d5.2 b4.2', 'c5.2 e5.2 g5.2 c6.2', 'b5.2 d6.2 g5.2 r.2',
];

export const SONGS = {
  // Main menu: bouncy and bright, C major.
  'Music/Main': {
    bpm: 116, seed: 1,
    chords: ['C', 'G', 'Am', 'F', 'C', 'G', 'F', 'G', 'F', 'G', 'Em', 'Am', 'Dm', 'G', 'C', 'G', 'C', 'G', 'Am', 'F', 'C', 'G', 'F', 'G'],
    melody: [...A_MAIN, ...B_MAIN, ...A_MAIN],
    lead: 'marimba', double: { inst: 'lead', from: 8, to: 24, octave: 0, vel: 0.35 },
    bass: 'bounce', comp: 'offbeat:marimba', drums: 'pop',
  },
  // Scene screen: sunny and relaxed, F major, ukulele and whistle.
  'Music/Scene': {
    bpm: 100, seed: 2,
    chords: ['F', 'C', 'Dm', 'Bb', 'F', 'C', 'Bb', 'C', 'Dm', 'Am', 'Bb', 'F', 'Gm', 'C', 'F', 'C'],
    melody: [
      'a5.3 g5.1 f5.2 c5.2', 'e5.2 g5.2 c6.4', 'd6.2 c6.1 a5.1 f5.2 a5.2', 'bb5.3 a5.1 g5.4',
      'a5.2 c6.2 f6.2 c6.2', 'g5.2 a5.1 bb5.1 c6.4', 'd6.2 bb5.2 g5.2 bb5.2', 'c6.3 bb5.1 a5.2 g5.2',
      'f5.2 a5.2 d6.3 c6.1', 'c6.2 a5.2 e5.4', 'd5.2 f5.2 bb5.3 a5.1', 'a5.4 c6.4',
      'bb5.2 a5.2 g5.2 d5.2', 'e5.2 g5.2 bb5.2 c6.2', 'a5.3 g5.1 f5.2 a5.2', 'g5.4 e5.2 r.2',
    ],
    lead: 'whistle', double: { inst: 'bell', from: 8, to: 16, octave: 1, vel: 0.18 },
    bass: 'walk', comp: 'strum:pluck', drums: 'soft',
  },
  // Avatar maker: playful and quick, G major, glockenspiel.
  'Music/Avatar': {
    bpm: 126, seed: 3,
    chords: ['G', 'Em', 'C', 'D', 'G', 'Em', 'Am', 'D', 'C', 'D', 'Bm', 'Em', 'Am', 'D', 'G', 'D', 'G', 'Em', 'C', 'D', 'G', 'Em', 'Am', 'D'],
    melody: [
      'd5.1 g5.1 b5.1 g5.1 d6.2 b5.2', 'e5.1 g5.1 b5.1 g5.1 e6.2 b5.2', 'c6.1 b5.1 a5.1 g5.1 e5.2 g5.2', 'f#5.2 a5.2 d6.2 r.2',
      'b5.1 a5.1 g5.1 a5.1 b5.2 d6.2', 'g5.1 f#5.1 e5.1 f#5.1 g5.2 b5.2', 'a5.1 c6.1 e6.1 c6.1 a5.2 g5.2', 'f#5.2 e5.2 d5.2 r.2',
      'e5.1 g5.1 c6.2 g5.1 e5.1 c6.2', 'f#5.1 a5.1 d6.2 a5.1 f#5.1 d6.2', 'b5.2 a5.1 b5.1 d6.2 f#5.2', 'g5.2 b5.2 e6.2 r.2',
      'c6.1 b5.1 a5.1 b5.1 c6.2 e6.2', 'd6.1 c6.1 b5.1 c6.1 d6.2 f#6.2', 'g6.2 d6.2 b5.2 g5.2', 'a5.2 f#5.2 d5.2 r.2',
      'd5.1 g5.1 b5.1 g5.1 d6.2 b5.2', 'e5.1 g5.1 b5.1 g5.1 e6.2 b5.2', 'c6.1 b5.1 a5.1 g5.1 e5.2 g5.2', 'f#5.2 a5.2 d6.2 r.2',
      'b5.1 a5.1 g5.1 a5.1 b5.2 d6.2', 'g5.1 f#5.1 e5.1 f#5.1 g5.2 b5.2', 'a5.1 c6.1 e6.1 c6.1 a5.2 g5.2', 'f#5.2 a5.2 d6.2 c6.2',
    ],
    lead: 'bell', double: { inst: 'marimba', from: 8, to: 16, octave: -1, vel: 0.4 },
    bass: 'bounce', comp: 'offbeat:marimba', drums: 'snap',
  },
  // Studio: a gentle music box over a warm pad, D major, like a film's opening titles.
  'Music/Studio': {
    bpm: 92, seed: 4,
    chords: ['D', 'Bm', 'G', 'A', 'D', 'Bm', 'Em', 'A', 'G', 'A', 'F#m', 'Bm', 'G', 'A', 'D', 'A'],
    melody: [
      'f#5.2 a5.2 d6.3 c#6.1', 'b5.2 f#5.2 d5.4', 'g5.2 b5.2 d6.2 b5.2', 'a5.3 g5.1 e5.4',
      'f#5.2 a5.2 d6.2 f#6.2', 'e6.2 d6.1 c#6.1 b5.4', 'g5.2 b5.2 e6.3 d6.1', 'c#6.4 a5.2 r.2',
      'b5.2 d6.2 g6.3 f#6.1', 'e6.2 c#6.2 a5.4', 'a5.2 c#6.2 f#6.2 e6.2', 'd6.3 c#6.1 b5.4',
      'b5.2 g5.2 d6.2 b5.2', 'c#6.2 e6.2 a6.3 g6.1', 'f#6.2 d6.2 a5.2 f#5.2', 'e5.2 g5.2 c#6.2 r.2',
    ],
    lead: 'bell', double: { inst: 'whistle', from: 8, to: 16, octave: -1, vel: 0.18 },
    bass: 'long', comp: 'pad+arp', drums: 'brush',
  },
};
