// A stand-in for the system's MIDI and a Korg X3 on it, run in the page
// before its own scripts. It replaces navigator.requestMIDIAccess with an
// object of the Web MIDI interface's shape (MIDIAccess with its input and
// output maps, MIDIInput, MIDIOutput, MIDIMessageEvent, MIDIConnectionEvent,
// as the Web MIDI API describes them) behind which two instruments sit: an
// X3 and another synthesizer. The X3 answers the requests of its MIDI
// implementation on its global channel, F0 42 3n 35 1C 00 F7 with its
// all-program dump and 1D 00 with its all-combination dump, and sends what
// the test tells it to as if started on its panel. It sends a dump the way
// a MIDI interface may hand it on: in pieces of many sizes, with real-time
// bytes (timing clock, active sensing) between and inside them. The test
// drives it through window.standInMidi.
'use strict';

(() => {
  class StandInEvent extends Event {}

  // MIDIMessageEvent: its data one or more MIDI bytes.
  class MessageEvent extends StandInEvent {
    constructor(data) {
      super('midimessage');
      this.data = data;
    }
  }

  // MIDIConnectionEvent: a port came, went, opened or closed.
  class ConnectionEvent extends StandInEvent {
    constructor(port) {
      super('statechange');
      this.port = port;
    }
  }

  // An event target with the on<event> attribute beside addEventListener.
  function handlerAttribute(target, type) {
    let handler = null;
    Object.defineProperty(target, `on${type}`, {
      get: () => handler,
      set: (value) => {
        if (handler) target.removeEventListener(type, handler);
        handler = typeof value === 'function' ? value : null;
        if (handler) target.addEventListener(type, handler);
      },
    });
  }

  class Port extends EventTarget {
    constructor(access, type, id, name) {
      super();
      Object.assign(this, { id, name, type, manufacturer: 'Stand-in', version: '1.0' });
      this.state = 'connected';
      this.connection = 'closed';
      this.access = access;
      handlerAttribute(this, 'statechange');
    }

    open() {
      if (this.connection !== 'open' && this.state === 'connected') {
        this.connection = 'open';
        this.access.changed(this);
      }
      return Promise.resolve(this);
    }

    close() {
      if (this.connection !== 'closed') {
        this.connection = 'closed';
        this.access.changed(this);
      }
      return Promise.resolve(this);
    }
  }

  class Input extends Port {
    constructor(access, id, name) {
      super(access, 'input', id, name);
      let handler = null;
      // Setting onmidimessage opens the port.
      Object.defineProperty(this, 'onmidimessage', {
        get: () => handler,
        set: (value) => {
          if (handler) this.removeEventListener('midimessage', handler);
          handler = typeof value === 'function' ? value : null;
          if (handler) {
            this.addEventListener('midimessage', handler);
            this.open();
          }
        },
      });
    }

    // Bytes from the instrument, as one event; only an open port hands
    // them on.
    deliver(bytes) {
      if (this.connection === 'open') this.dispatchEvent(new MessageEvent(Uint8Array.from(bytes)));
    }
  }

  class Output extends Port {
    constructor(access, id, name, receive) {
      super(access, 'output', id, name);
      this.receive = receive;
    }

    // send(data, timestamp): a disconnected port refuses; SysEx needs the
    // access to have been granted with sysex; every byte is an octet.
    send(data, timestamp = 0) {
      const bytes = [...data];
      if (this.state !== 'connected') throw new DOMException('the port is disconnected', 'InvalidStateError');
      if (bytes.some((b) => !Number.isInteger(b) || b < 0 || b > 255)) throw new TypeError('not MIDI bytes');
      if (bytes.includes(0xf0) && !this.access.sysexEnabled) {
        throw new DOMException('SysEx was not granted', 'InvalidAccessError');
      }
      standInMidi.sent.push({ port: this.name, bytes, timestamp });
      this.open();
      this.receive(bytes);
    }

    clear() {}
  }

  class Access extends EventTarget {
    constructor(sysex) {
      super();
      this.sysexEnabled = sysex;
      this.inputs = new Map();
      this.outputs = new Map();
      handlerAttribute(this, 'statechange');
    }

    changed(port) {
      port.dispatchEvent(new ConnectionEvent(port));
      this.dispatchEvent(new ConnectionEvent(port));
    }
  }

  // A small generator of its own, so that every run cuts the same pieces.
  function randomBytes(seed) {
    let state = seed >>> 0;
    return (limit) => {
      state = (state + 0x6d2b79f5) >>> 0;
      let t = state;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) % limit;
    };
  }

  const standInMidi = {
    // What the test sets: whether access is refused; the X3's global
    // channel less one; its two dumps; silent, it answers nothing;
    // stopAfter cuts its next answer off after that many bytes.
    refuse: false,
    channel: 0,
    programs: null,
    combinations: null,
    silent: false,
    stopAfter: 0,
    // What the test reads: every send() to any output, and what the X3
    // heard and did, in order: 'request 1C', 'sent 4C', 'cut 4C'.
    sent: [],
    log: [],
    access: null,
    sending: Promise.resolve(),

    // The X3 sends bytes as if started on its panel.
    fromPanel(bytes) { return this.transmit(bytes, 'panel'); },

    // Bytes from another instrument on the same input, between the X3's.
    foreign(bytes) { this.sending = this.sending.then(() => x3In.deliver(bytes)); },

    // A port comes or goes.
    plug(name) {
      const port = new Input(this.access, `in-${name}`, name);
      this.access.inputs.set(port.id, port);
      this.access.changed(port);
    },
    unplug(id) {
      const port = this.access.inputs.get(id);
      this.access.inputs.delete(id);
      port.state = 'disconnected';
      port.connection = 'closed';
      this.access.changed(port);
    },

    // Sends a message in pieces of 1 to 1,500 bytes, a moment apart, with a
    // timing clock inside every other piece and active sensing between
    // some; a cut answer stops for good after stopAfter bytes.
    transmit(message, why) {
      const fn = message[4].toString(16).toUpperCase();
      const stop = this.stopAfter > 0 && why === 'answer' ? this.stopAfter : message.length;
      if (why === 'answer') this.stopAfter = 0;
      const next = randomBytes(message.length + message[4]);
      this.sending = this.sending.then(async () => {
        let at = 0;
        for (let piece = 0; at < stop; piece++) {
          const size = Math.min(stop - at, 1 + next(1500));
          const bytes = [...message.subarray(at, at + size)];
          if (piece % 2 === 1) bytes.splice(next(bytes.length + 1), 0, 0xf8);
          x3In.deliver(bytes);
          if (piece % 3 === 0) x3In.deliver([0xfe]);
          at += size;
          await new Promise((resolve) => setTimeout(resolve, next(4)));
        }
        this.log.push(`${stop < message.length ? 'cut' : 'sent'} ${fn}`);
      });
      return this.sending;
    },
  };

  // What the X3 makes of the bytes sent to it: a request on its channel.
  function x3Hears(bytes) {
    const request = bytes.length === 7 && bytes[0] === 0xf0 && bytes[1] === 0x42 &&
      bytes[2] === (0x30 | standInMidi.channel) && bytes[3] === 0x35 && bytes[5] === 0x00 && bytes[6] === 0xf7;
    if (!request) return;
    standInMidi.log.push(`request ${bytes[4].toString(16).toUpperCase()}`);
    if (standInMidi.silent) return;
    if (bytes[4] === 0x1c && standInMidi.programs) standInMidi.transmit(standInMidi.programs, 'answer');
    if (bytes[4] === 0x1d && standInMidi.combinations) standInMidi.transmit(standInMidi.combinations, 'answer');
  }

  let x3In = null;
  window.standInMidi = standInMidi;
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {
    configurable: true,
    value: function requestMIDIAccess(options = {}) {
      if (standInMidi.refuse) {
        return Promise.reject(new DOMException('The user did not allow MIDI', 'NotAllowedError'));
      }
      if (!standInMidi.access) {
        const access = new Access(Boolean(options.sysex));
        // The other synthesizer first, so that the X3 has to be chosen.
        const otherIn = new Input(access, 'in-other', 'Other Synth MIDI 1');
        const otherOut = new Output(access, 'out-other', 'Other Synth MIDI 1', () => {});
        x3In = new Input(access, 'in-x3', 'X3 MIDI 1');
        const x3Out = new Output(access, 'out-x3', 'X3 MIDI 1', x3Hears);
        for (const port of [otherIn, x3In]) access.inputs.set(port.id, port);
        for (const port of [otherOut, x3Out]) access.outputs.set(port.id, port);
        standInMidi.access = access;
      }
      return Promise.resolve(standInMidi.access);
    },
  });
})();
