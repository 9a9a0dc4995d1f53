// SPDX-License-Identifier: MIT
// Keeps the page's files for play without a network and serves them first. Each version of the
// game has a cache of its own, filled whole before the version takes over, so a page never gets
// one version's program with another's data. A new version waits until the page asks for it at
// its next start (the page does at once when it finds one waiting).
'use strict';
const VERSION = '@TRONKEL_VERSION@';
const FILES = @TRONKEL_FILES@;
const CACHE = `tronkel-${VERSION}`;
// The site's settings.json is not part of a version: asked of the network first, kept for the
// times there is none (it may carry the key the save file is read with).
const SETTINGS = 'tronkel-settings';
const scope = new URL('./', self.location).href;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(['./', ...Object.values(FILES)].map((f) => new Request(new URL(f, scope), { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(keys
    .filter((k) => k.startsWith('tronkel-') && k !== CACHE && k !== SETTINGS)
    .map((k) => caches.delete(k)))).then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'tronkel-update') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.href.startsWith(scope)) return;
  const path = url.href.slice(scope.length).split(/[?#]/)[0];
  if (path === 'settings.json') {
    event.respondWith(fetch(request).then((reply) => {
      if (reply.ok) {
        const copy = reply.clone();
        caches.open(SETTINGS).then((c) => c.put(new URL('settings.json', scope).href, copy));
      } else if (reply.status === 404) {
        caches.open(SETTINGS).then((c) => c.delete(new URL('settings.json', scope).href));
      }
      return reply;
    }, () => caches.open(SETTINGS).then((c) => c.match(new URL('settings.json', scope).href))
      .then((kept) => kept || new Response('', { status: 404 }))));
    return;
  }
  // The page itself, under any query, and the files of this version, from this version's cache.
  const key = path === '' || path === 'index.html' ? './' : path;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(new URL(key, scope).href))
    .then((kept) => kept || fetch(request)));
});
