// The bar across the top of every dashboard screen: the sidebar toggle and where the
// terminal stands (brand, business, branch, terminal).
import { useRouteContext } from "@tanstack/react-router";
import { PanelLeft } from "lucide-react";
import { Fragment } from "react";
import { supabase } from "@/data/client";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useTerminalContext } from "@/data/terminal/hooks";
import {
  Breadcrumb,
  BreadcrumbItem,
  BreadcrumbList,
  BreadcrumbPage,
  BreadcrumbSeparator,
} from "@/ui/breadcrumb";
import { Button } from "@/ui/button";
import { Separator } from "@/ui/separator";
import { useSidebar } from "@/ui/sidebar";
import { BrandLogo } from "./brand-logo";

export function AppHeader() {
  const { businessId, branchId } = useRouteContext({ from: "/dashboard" });
  const { data: context } = useTerminalContext(supabase, businessId, branchId);
  const terminalName = useTerminalStore((state) => state.terminalData?.name);
  const { toggleSidebar } = useSidebar();
  const places = [context?.business?.name, context?.branch?.name, terminalName].filter(
    (place): place is string => Boolean(place),
  );

  return (
    <header className="sticky top-0 z-50 flex h-(--header-height) shrink-0 items-center gap-2 border-b bg-secondary px-4 shadow-sm">
      <Button
        variant="ghost"
        size="icon"
        className="size-8"
        aria-label="Alternar menú"
        onClick={toggleSidebar}
      >
        <PanelLeft />
      </Button>
      <Separator orientation="vertical" className="h-5!" />
      <Breadcrumb className="hidden sm:block">
        <BreadcrumbList>
          <BreadcrumbItem>
            <BrandLogo />
          </BreadcrumbItem>
          {places.map((place) => (
            <Fragment key={place}>
              <BreadcrumbSeparator />
              <BreadcrumbItem>
                <BreadcrumbPage>{place}</BreadcrumbPage>
              </BreadcrumbItem>
            </Fragment>
          ))}
        </BreadcrumbList>
      </Breadcrumb>
    </header>
  );
}
