// Keeps the page's own files, so that after the first visit the page opens and converts with
// the network cut. Only the page's files pass through here: the drawings never do, since they
// are read from the disk and converted in memory. A new build (a new list) replaces the store.
const LIST = './precache.json';

// The page's files of this build into a store named after its version; the stores of earlier
// builds go once this one is complete.
async function store() {
  const list = await (await fetch(LIST, { cache: 'no-store' })).json();
  const name = 'velmora-' + list.version;
  await (await caches.open(name)).addAll(list.files);
  for (const old of await caches.keys()) if (old !== name && old.startsWith('velmora-')) await caches.delete(old);
}

self.addEventListener('install', (e) => {
  e.waitUntil(store().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(self.clients.claim());
});

// The network first, so a served update shows at once; the stored copy when it is cut. The
// fonts are fetched only by a run that draws texts: they are kept when that first happens.
self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== self.location.origin) return;
  e.respondWith(
    (async () => {
      try {
        const response = await fetch(e.request);
        if (response.ok && url.pathname.includes('/fonts/')) {
          const name = (await caches.keys()).find((n) => n.startsWith('velmora-'));
          if (name) await (await caches.open(name)).put(e.request, response.clone());
        }
        return response;
      } catch (error) {
        return (await caches.match(e.request, { ignoreSearch: true })) || Response.error();
      }
    })(),
  );
});
